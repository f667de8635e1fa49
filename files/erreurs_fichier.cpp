#include "erreurs_fichier.h"

namespace zonaplot {

Efichier::Efichier() : Erreur(MessageEfichier) {}

ErreurCreationFichier::ErreurCreationFichier(const std::string& nom)
    : Erreur("Impossible de créer le fichier " + nom) {}

} // namespace zonaplot
