/*
 * Reads a model file, converts it with the import options and refuses a result without points
 * through ErreurImport naming the file.
 */
#include "importation.h"

#include "erreur_import.h"

namespace zonaplot {

ResultatImport ImporterModele3D(const std::filesystem::path& fichier, const OptionsImport& options) {
    const Modele3D modele = LireModele3D(fichier);
    ResultatImport resultat = VerifierImport(ConvertirModele(modele, options), fichier);
    // Records that the visible-faces option went unused when the model is not a mesh.
    resultat.FacesVisiblesIgnorees = options.FacesVisibles && !modele.EstMaillage();
    return resultat;
}

ResultatImport VerifierImport(ResultatImport resultat, const std::filesystem::path& fichier) {
    // Only the hidden-face option can leave nothing: every face turned away.
    if (resultat.Points.empty())
        throw ErreurImport(fichier.filename().string(),
                           "aucune face du modèle n'est tournée vers le spectateur");
    return resultat;
}

} // namespace zonaplot
