/*
 * Uses the extension alone to choose whether a file is read as a point list or as a document.
 */
#include "choix_fichier.h"

#include "liste_objets.h"

namespace zonaplot {

std::string_view ExtensionFichier(std::string_view nom) {
    const size_t point = nom.rfind('.');
    if (point == std::string_view::npos) return {};
    // A dot followed by a separator belongs to a folder name: "a.b/c" has no extension.
    if (nom.find_first_of("\\/:", point) != std::string_view::npos) return {};
    return nom.substr(point);
}

bool EstListeObjets(std::string_view nom) { return ExtensionFichier(nom) == ".loh"; }

FichierScene LireFichierScene(const std::filesystem::path& fichier) {
    if (EstListeObjets(fichier.string())) return ListeObjets{LireListe(fichier)};
    return LireDocument(fichier);
}

} // namespace zonaplot
