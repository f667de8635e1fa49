#include "importation.h"

#include "erreur_import.h"

namespace zonaplot {

ResultatImport ImporterModele3D(const std::filesystem::path& fichier, const OptionsImport& options) {
    return VerifierImport(ConvertirModele(LireModele3D(fichier), options), fichier);
}

ResultatImport VerifierImport(ResultatImport resultat, const std::filesystem::path& fichier) {
    // Only the hidden-face option can leave nothing: every face turned away.
    if (resultat.Points.empty())
        throw ErreurImport(fichier.filename().string(),
                           "aucune face du modèle n'est tournée vers le spectateur");
    return resultat;
}

} // namespace zonaplot
