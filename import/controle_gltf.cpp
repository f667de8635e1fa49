#include "controle_gltf.h"

#include "erreur_import.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace zonaplot {

namespace {

[[noreturn]] void Refuser(const std::string& raison) {
    throw ErreurLectureModele(raison);
}

[[noreturn]] void Illisible() {
    Refuser("fichier glTF illisible : son texte JSON est incorrect");
}

using Json = nlohmann::json;

// Nesting deeper than this is refused as soon as it is met. The JSON
// library parses and frees with stacks of its own, but copying a document
// recurses, and the model library reads the same file next with a parser
// that may: a file of nested arrays would go as deep on the stack.
constexpr int ProfondeurMax = 256;

// The members of the document the checks below read; the others (images
// given inline among them) are not kept.
bool MembreLu(std::string_view nom) {
    for (std::string_view lu : {"extensionsRequired", "nodes", "meshes", "accessors", "bufferViews",
                                "buffers"})
        if (nom == lu) return true;
    return false;
}

// The document, read straight from the file's bytes. A name repeated in an
// object keeps its first value: the model library follows that one, so the
// checks must see it too.
Json Document(std::string_view texte) {
    // The names met so far in the object open at each depth.
    std::vector<std::set<std::string, std::less<>>> noms;
    const Json::parser_callback_t suivre = [&noms](int profondeur, Json::parse_event_t evenement,
                                                   Json& valeur) {
        if (profondeur > ProfondeurMax) Illisible();
        const auto niveau = static_cast<size_t>(profondeur);
        switch (evenement) {
        case Json::parse_event_t::object_start:
            // Its names come at the next depth.
            if (noms.size() < niveau + 2) noms.resize(niveau + 2);
            noms[niveau + 1].clear();
            return true;
        case Json::parse_event_t::key: {
            const std::string& nom = valeur.get_ref<const std::string&>();
            if (niveau == 1 && !MembreLu(nom)) return false;
            return noms[niveau].insert(nom).second;
        }
        default:
            return true;
        }
    };
    Json racine;
    try {
        racine = Json::parse(texte.data(), texte.data() + texte.size(), suivre, false);
    } catch (const Json::exception&) {
        Illisible();
    }
    // Also false for a text that did not read.
    if (!racine.is_object()) Illisible();
    return racine;
}

// The member `nom` of an object; null when absent or not an object.
const Json* Membre(const Json& objet, std::string_view nom) {
    if (!objet.is_object()) return nullptr;
    const auto it = objet.find(nom);
    return it == objet.end() ? nullptr : &*it;
}

std::optional<double> Nombre(const Json& v) {
    if (!v.is_number()) return std::nullopt;
    return v.get<double>();
}

// Extensions that change only the look (materials, textures, lights) or
// add data beside the geometry: ignoring them leaves the points right.
bool ExtensionSansEffet(std::string_view nom) {
    for (std::string_view prefixe : {"KHR_materials_", "KHR_texture_", "EXT_texture_"})
        if (nom.starts_with(prefixe)) return true;
    for (std::string_view ext : {"KHR_lights_punctual", "EXT_lights_image_based", "KHR_xmp_json_ld",
                                 "KHR_xmp"})
        if (nom == ext) return true;
    return false;
}

uint32_t Mot32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// A node's children as places in the node list; the file refused when one
// is out of range.
std::vector<size_t> Enfants(const Json& noeud, size_t nombre) {
    std::vector<size_t> enfants;
    const Json* liste = Membre(noeud, "children");
    if (liste == nullptr) return enfants;
    if (!liste->is_array()) Illisible();
    for (const Json& e : *liste) {
        const std::optional<double> n = Nombre(e);
        if (!n || !(*n >= 0) || *n >= static_cast<double>(nombre) ||
            *n != static_cast<double>(static_cast<size_t>(*n)))
            Refuser("fichier glTF : un nœud a pour enfant un nœud qui n'existe pas");
        enfants.push_back(static_cast<size_t>(*n));
    }
    return enfants;
}

// A whole, non-negative member of an object, or `defaut` when it is absent;
// -1 when it is there but not such a number.
int64_t Entier(const Json& objet, std::string_view nom, int64_t defaut) {
    const Json* v = Membre(objet, nom);
    if (v == nullptr) return defaut;
    const std::optional<double> n = Nombre(*v);
    if (!n || !(*n >= 0) || *n > 9.0e15 || *n != static_cast<double>(static_cast<int64_t>(*n)))
        return -1;
    return static_cast<int64_t>(*n);
}

const Json* Element(const Json* tableau, int64_t i) {
    if (tableau == nullptr || !tableau->is_array() || i < 0 ||
        static_cast<uint64_t>(i) >= tableau->size())
        return nullptr;
    return &(*tableau)[static_cast<size_t>(i)];
}

int Base64(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
}

// Bytes [debut, debut + longueur) of a buffer: the binary chunk of a .glb,
// or a base64 "data:" address, of which only that part is decoded. Empty
// when they cannot be had here (the model library then decides).
std::vector<uint8_t> Octets(const Json& tampon, std::span<const uint8_t> binaire, uint64_t debut,
                            uint64_t longueur) {
    const Json* uri = Membre(tampon, "uri");
    if (uri == nullptr) {
        if (debut > binaire.size() || longueur > binaire.size() - debut) return {};
        return {binaire.begin() + static_cast<ptrdiff_t>(debut),
                binaire.begin() + static_cast<ptrdiff_t>(debut + longueur)};
    }
    if (!uri->is_string()) return {};
    const std::string_view adresse = uri->get_ref<const std::string&>();
    const size_t virgule = adresse.find(',');
    if (!adresse.starts_with("data:") || virgule == std::string_view::npos ||
        adresse.substr(0, virgule).find(";base64") == std::string_view::npos)
        return {};
    const std::string_view code = adresse.substr(virgule + 1);
    const uint64_t premier = debut / 3;
    if (premier * 4 >= code.size()) return {};
    std::vector<uint8_t> octets;
    octets.reserve(static_cast<size_t>(std::min<uint64_t>(longueur + 3, code.size())));
    for (size_t i = static_cast<size_t>(premier * 4); i + 4 <= code.size(); i += 4) {
        uint32_t bloc = 0;
        int nombre = 3;
        for (size_t k = 0; k < 4; ++k) {
            const int v = Base64(code[i + k]);
            if (v < 0 && code[i + k] == '=' && k >= 2) {
                nombre = std::min(nombre, static_cast<int>(k) - 1);
                bloc <<= 6;
                continue;
            }
            if (v < 0) return {};
            bloc = bloc << 6 | static_cast<uint32_t>(v);
        }
        for (int k = 0; k < nombre; ++k)
            octets.push_back(static_cast<uint8_t>(bloc >> (16 - 8 * k)));
        if (octets.size() >= longueur + debut % 3) break;
    }
    if (octets.size() < longueur + debut % 3) return {};
    octets.erase(octets.begin(), octets.begin() + static_cast<ptrdiff_t>(debut % 3));
    octets.resize(static_cast<size_t>(longueur));
    return octets;
}

// The faces of every indexed primitive name vertices its positions have:
// the model library drops the others without a word.
void ControlerIndices(const Json& racine, std::span<const uint8_t> binaire) {
    const Json* maillages = Membre(racine, "meshes");
    if (maillages == nullptr || !maillages->is_array()) return;
    const Json* accesseurs = Membre(racine, "accessors");
    const Json* vues = Membre(racine, "bufferViews");
    const Json* tampons = Membre(racine, "buffers");
    for (size_t m = 0; m < maillages->size(); ++m) {
        const Json* primitives = Membre((*maillages)[m], "primitives");
        if (primitives == nullptr || !primitives->is_array()) continue;
        for (size_t p = 0; p < primitives->size(); ++p) {
            const Json& primitive = (*primitives)[p];
            const Json* attributs = Membre(primitive, "attributes");
            if (attributs == nullptr) continue;
            const Json* position = Element(accesseurs, Entier(*attributs, "POSITION", -1));
            const Json* indices = Element(accesseurs, Entier(primitive, "indices", -1));
            if (position == nullptr || indices == nullptr) continue;
            const int64_t sommets = Entier(*position, "count", -1);
            const int64_t nombre = Entier(*indices, "count", -1);
            const int64_t mode = Entier(primitive, "mode", 4);
            const int64_t type = Entier(*indices, "componentType", -1);
            const int taille = type == 5121 ? 1 : type == 5123 ? 2 : type == 5125 ? 4 : 0;
            const Json* vue = Element(vues, Entier(*indices, "bufferView", -1));
            if (sommets < 0 || nombre < 0 || taille == 0 || vue == nullptr) continue;
            const Json* tampon = Element(tampons, Entier(*vue, "buffer", -1));
            const int64_t decalage = Entier(*vue, "byteOffset", 0);
            const int64_t decalageAcces = Entier(*indices, "byteOffset", 0);
            const int64_t longueurVue = Entier(*vue, "byteLength", -1);
            if (tampon == nullptr || decalage < 0 || decalageAcces < 0 || longueurVue < 0) continue;
            const auto longueur = static_cast<uint64_t>(nombre) * static_cast<uint64_t>(taille);
            if (static_cast<uint64_t>(decalageAcces) > static_cast<uint64_t>(longueurVue) ||
                longueur > static_cast<uint64_t>(longueurVue - decalageAcces))
                continue;
            const std::vector<uint8_t> octets = Octets(
                *tampon, binaire, static_cast<uint64_t>(decalage + decalageAcces), longueur);
            if (octets.size() != longueur) continue;
            for (uint64_t k = 0; k < static_cast<uint64_t>(nombre); ++k) {
                const uint8_t* o = octets.data() + k * static_cast<uint64_t>(taille);
                uint32_t v = 0;
                for (int b = taille - 1; b >= 0; --b)
                    v = v << 8 | o[b];
                if (v < static_cast<uint64_t>(sommets)) continue;
                // Triangles: three indices a face; strips and fans: one a face
                // after the first two.
                const uint64_t face = mode == 4 ? k / 3 + 1 : k < 2 ? 1 : k - 1;
                throw ErreurLectureModele("maillage " + std::to_string(m) + ", primitive " +
                                          std::to_string(p) + " : " +
                                          ErreurFaceHorsLimites(face, v, static_cast<uint64_t>(sommets)).what());
            }
        }
    }
}

// The binary chunk of a .glb, after its JSON chunk; empty when there is none.
std::span<const uint8_t> BinaireGlb(std::span<const uint8_t> octets, std::string_view json) {
    const size_t debut = static_cast<size_t>(json.data() + json.size() -
                                             reinterpret_cast<const char*>(octets.data()));
    if (octets.size() - debut < 8 || std::memcmp(octets.data() + debut + 4, "BIN\0", 4) != 0)
        return {};
    const uint32_t longueur = Mot32(octets.data() + debut);
    if (longueur > octets.size() - debut - 8) return {};
    return octets.subspan(debut + 8, longueur);
}

} // namespace

std::string_view JsonGltf(std::span<const uint8_t> octets, bool binaire) {
    if (!binaire) {
        std::string_view texte(reinterpret_cast<const char*>(octets.data()), octets.size());
        if (texte.starts_with("\xEF\xBB\xBF")) texte.remove_prefix(3);
        const size_t premier = texte.find_first_not_of(" \t\r\n");
        if (premier == std::string_view::npos || texte[premier] != '{')
            Refuser("ce n'est pas un fichier glTF (un texte JSON est attendu)");
        return texte;
    }
    // Header: "glTF", version, length; then the JSON chunk: length, "JSON".
    if (octets.size() < 12 || std::memcmp(octets.data(), "glTF", 4) != 0)
        Refuser("ce n'est pas un fichier glTF binaire (la signature « glTF » manque)");
    if (Mot32(octets.data() + 4) != 2) Refuser("fichier glTF binaire d'une version autre que 2");
    if (octets.size() < 20 || std::memcmp(octets.data() + 16, "JSON", 4) != 0)
        Refuser("fichier glTF binaire sans texte JSON");
    const uint32_t longueur = Mot32(octets.data() + 12);
    if (longueur > octets.size() - 20)
        Refuser("fichier glTF binaire tronqué : il s'arrête avant la fin de son texte JSON");
    return {reinterpret_cast<const char*>(octets.data()) + 20, longueur};
}

void ControlerGltf(std::span<const uint8_t> octets, bool binaire) {
    const std::string_view json = JsonGltf(octets, binaire);
    const Json racine = Document(json);

    // The names in a list, or the values of an object; nothing else (iterating
    // over a single value would visit that value).
    const Json* requises = Membre(racine, "extensionsRequired");
    if (requises != nullptr && (requises->is_array() || requises->is_object())) {
        for (const Json& e : *requises)
            if (e.is_string() && !ExtensionSansEffet(e.get_ref<const std::string&>()))
                Refuser("le fichier glTF exige l'extension « " +
                        Citer(e.get_ref<const std::string&>(), 60) +
                        " », que ce lecteur ne sait pas lire");
    }

    const Json* noeuds = Membre(racine, "nodes");
    if (noeuds != nullptr && !noeuds->is_array()) Illisible();
    const size_t nombre = noeuds == nullptr ? 0 : noeuds->size();
    // Each node has at most one parent, and following parents from any node
    // reaches a root: the nodes form trees.
    constexpr size_t Aucun = static_cast<size_t>(-1);
    std::vector<size_t> parent(nombre, Aucun);
    const std::string pasUnArbre = "les nœuds du fichier glTF ne forment pas des arbres : le nœud ";
    for (size_t i = 0; i < nombre; ++i) {
        for (size_t enfant : Enfants((*noeuds)[i], nombre)) {
            if (parent[enfant] != Aucun)
                Refuser(pasUnArbre + std::to_string(enfant) + " est l'enfant de plusieurs nœuds");
            parent[enfant] = i;
        }
    }
    // 0: not seen, 1: on the current path, 2: leads to a root.
    std::vector<uint8_t> etat(nombre, 0);
    for (size_t i = 0; i < nombre; ++i) {
        size_t n = i;
        while (n != Aucun && etat[n] == 0) {
            etat[n] = 1;
            n = parent[n];
        }
        if (n != Aucun && etat[n] == 1)
            Refuser(pasUnArbre + std::to_string(n) + " est son propre ancêtre");
        for (n = i; n != Aucun && etat[n] == 1; n = parent[n])
            etat[n] = 2;
    }
    ControlerIndices(racine, binaire ? BinaireGlb(octets, json) : std::span<const uint8_t>{});
}

} // namespace zonaplot
