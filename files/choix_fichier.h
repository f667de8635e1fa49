#pragma once
// "&Ouvrir ..." reads a point list or a document, chosen by the name alone.
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/scene.h"
#include "document_hol.h"

namespace zonaplot {

// The extension of a file name: from its last "." on, dot included, provided
// no folder separator ("\", "/" or ":") follows that dot; otherwise empty.
std::string_view ExtensionFichier(std::string_view nom);

// True exactly when the extension is ".loh", letter case included: "x.LOH"
// and a name without extension are documents.
bool EstListeObjets(std::string_view nom);

// What an opened file gave: a document, or the points of a list.
struct ListeObjets {
    std::vector<THoloObj> Points;
};
using FichierScene = std::variant<DocumentHol, ListeObjets>;

// Reads `fichier` in full by the branch its name selects; Efichier on any
// failure, with nothing returned.
FichierScene LireFichierScene(const std::filesystem::path& fichier);

} // namespace zonaplot
