#include "erreur_import.h"

namespace zonaplot {

ErreurImport::ErreurImport(const std::string& nomFichier, const std::string& raison)
    : Erreur("Le modèle 3D « " + nomFichier + " » n'a pas pu être lu : " + raison),
      raison_(raison) {}

} // namespace zonaplot
