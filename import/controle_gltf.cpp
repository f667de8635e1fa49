#include "controle_gltf.h"

#include "erreur_import.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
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

// A JSON value; strings are left as they are in the file (escapes kept),
// which is enough for the names compared here.
struct Valeur {
    enum class Genre { Nul, Booleen, Nombre, Texte, Tableau, Objet } G = Genre::Nul;
    double Nombre = 0;
    std::string_view Texte;
    // An array's items, or an object's values, whose names are in Cles.
    std::vector<Valeur> Elements;
    std::vector<std::string_view> Cles;

    const Valeur* Membre(std::string_view nom) const {
        if (G != Genre::Objet) return nullptr;
        for (size_t i = 0; i < Cles.size(); ++i)
            if (Cles[i] == nom) return &Elements[i];
        return nullptr;
    }
};

// Nesting deeper than this is refused rather than risking the stack.
constexpr int ProfondeurMax = 256;

class Analyseur {
  public:
    explicit Analyseur(std::string_view texte) : t_(texte) {}

    Valeur Document() {
        Valeur v = Lire(0);
        Blancs();
        if (i_ != t_.size()) Illisible();
        return v;
    }

  private:
    void Blancs() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r'))
            ++i_;
    }

    bool Suivant(char c) {
        Blancs();
        if (i_ < t_.size() && t_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }

    void Attendre(char c) {
        if (!Suivant(c)) Illisible();
    }

    std::string_view Chaine() {
        Attendre('"');
        const size_t debut = i_;
        while (i_ < t_.size() && t_[i_] != '"') {
            if (static_cast<unsigned char>(t_[i_]) < 0x20) Illisible();
            i_ += t_[i_] == '\\' ? 2 : 1;
        }
        if (i_ >= t_.size()) Illisible();
        return t_.substr(debut, i_++ - debut);
    }

    bool Mot(std::string_view mot) {
        if (t_.substr(i_, mot.size()) != mot) return false;
        i_ += mot.size();
        return true;
    }

    Valeur Lire(int profondeur) {
        if (profondeur > ProfondeurMax) Illisible();
        Blancs();
        if (i_ >= t_.size()) Illisible();
        Valeur v;
        const char c = t_[i_];
        if (c == '{') {
            ++i_;
            v.G = Valeur::Genre::Objet;
            if (Suivant('}')) return v;
            do {
                Blancs();
                std::string_view cle = Chaine();
                Attendre(':');
                v.Cles.push_back(cle);
                v.Elements.push_back(Lire(profondeur + 1));
            } while (Suivant(','));
            Attendre('}');
        } else if (c == '[') {
            ++i_;
            v.G = Valeur::Genre::Tableau;
            if (Suivant(']')) return v;
            do
                v.Elements.push_back(Lire(profondeur + 1));
            while (Suivant(','));
            Attendre(']');
        } else if (c == '"') {
            v.G = Valeur::Genre::Texte;
            v.Texte = Chaine();
        } else if (Mot("true") || Mot("false")) {
            v.G = Valeur::Genre::Booleen;
        } else if (Mot("null")) {
            v.G = Valeur::Genre::Nul;
        } else {
            v.G = Valeur::Genre::Nombre;
            const char* debut = t_.data() + i_;
            const auto [ptr, ec] = std::from_chars(debut, t_.data() + t_.size(), v.Nombre);
            if (ec != std::errc() || ptr == debut) Illisible();
            i_ += static_cast<size_t>(ptr - debut);
        }
        return v;
    }

    std::string_view t_;
    size_t i_ = 0;
};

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
std::vector<size_t> Enfants(const Valeur& noeud, size_t nombre) {
    std::vector<size_t> enfants;
    const Valeur* liste = noeud.Membre("children");
    if (liste == nullptr) return enfants;
    if (liste->G != Valeur::Genre::Tableau) Illisible();
    for (const Valeur& e : liste->Elements) {
        if (e.G != Valeur::Genre::Nombre || !(e.Nombre >= 0) ||
            e.Nombre >= static_cast<double>(nombre) ||
            e.Nombre != static_cast<double>(static_cast<size_t>(e.Nombre)))
            Refuser("fichier glTF : un nœud a pour enfant un nœud qui n'existe pas");
        enfants.push_back(static_cast<size_t>(e.Nombre));
    }
    return enfants;
}

// A whole, non-negative member of an object, or `defaut` when it is absent;
// -1 when it is there but not such a number.
int64_t Entier(const Valeur& objet, std::string_view nom, int64_t defaut) {
    const Valeur* v = objet.Membre(nom);
    if (v == nullptr) return defaut;
    if (v->G != Valeur::Genre::Nombre || !(v->Nombre >= 0) || v->Nombre > 9.0e15 ||
        v->Nombre != static_cast<double>(static_cast<int64_t>(v->Nombre)))
        return -1;
    return static_cast<int64_t>(v->Nombre);
}

const Valeur* Element(const Valeur* tableau, int64_t i) {
    if (tableau == nullptr || tableau->G != Valeur::Genre::Tableau || i < 0 ||
        static_cast<uint64_t>(i) >= tableau->Elements.size())
        return nullptr;
    return &tableau->Elements[static_cast<size_t>(i)];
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
std::vector<uint8_t> Octets(const Valeur& tampon, std::span<const uint8_t> binaire, uint64_t debut,
                            uint64_t longueur) {
    const Valeur* uri = tampon.Membre("uri");
    if (uri == nullptr) {
        if (debut > binaire.size() || longueur > binaire.size() - debut) return {};
        return {binaire.begin() + static_cast<ptrdiff_t>(debut),
                binaire.begin() + static_cast<ptrdiff_t>(debut + longueur)};
    }
    if (uri->G != Valeur::Genre::Texte) return {};
    const std::string_view adresse = uri->Texte;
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
void ControlerIndices(const Valeur& racine, std::span<const uint8_t> binaire) {
    const Valeur* maillages = racine.Membre("meshes");
    if (maillages == nullptr || maillages->G != Valeur::Genre::Tableau) return;
    const Valeur* accesseurs = racine.Membre("accessors");
    const Valeur* vues = racine.Membre("bufferViews");
    const Valeur* tampons = racine.Membre("buffers");
    for (size_t m = 0; m < maillages->Elements.size(); ++m) {
        const Valeur* primitives = maillages->Elements[m].Membre("primitives");
        if (primitives == nullptr || primitives->G != Valeur::Genre::Tableau) continue;
        for (size_t p = 0; p < primitives->Elements.size(); ++p) {
            const Valeur& primitive = primitives->Elements[p];
            const Valeur* attributs = primitive.Membre("attributes");
            if (attributs == nullptr) continue;
            const Valeur* position = Element(accesseurs, Entier(*attributs, "POSITION", -1));
            const Valeur* indices = Element(accesseurs, Entier(primitive, "indices", -1));
            if (position == nullptr || indices == nullptr) continue;
            const int64_t sommets = Entier(*position, "count", -1);
            const int64_t nombre = Entier(*indices, "count", -1);
            const int64_t mode = Entier(primitive, "mode", 4);
            const int64_t type = Entier(*indices, "componentType", -1);
            const int taille = type == 5121 ? 1 : type == 5123 ? 2 : type == 5125 ? 4 : 0;
            const Valeur* vue = Element(vues, Entier(*indices, "bufferView", -1));
            if (sommets < 0 || nombre < 0 || taille == 0 || vue == nullptr) continue;
            const Valeur* tampon = Element(tampons, Entier(*vue, "buffer", -1));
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
    const Valeur racine = Analyseur(json).Document();
    if (racine.G != Valeur::Genre::Objet) Illisible();

    if (const Valeur* requises = racine.Membre("extensionsRequired")) {
        for (const Valeur& e : requises->Elements)
            if (e.G == Valeur::Genre::Texte && !ExtensionSansEffet(e.Texte))
                Refuser("le fichier glTF exige l'extension « " + Citer(e.Texte, 60) +
                        " », que ce lecteur ne sait pas lire");
    }

    const Valeur* noeuds = racine.Membre("nodes");
    if (noeuds != nullptr && noeuds->G != Valeur::Genre::Tableau) Illisible();
    const size_t nombre = noeuds == nullptr ? 0 : noeuds->Elements.size();
    // Each node has at most one parent, and following parents from any node
    // reaches a root: the nodes form trees.
    constexpr size_t Aucun = static_cast<size_t>(-1);
    std::vector<size_t> parent(nombre, Aucun);
    const std::string pasUnArbre = "les nœuds du fichier glTF ne forment pas des arbres : le nœud ";
    for (size_t i = 0; i < nombre; ++i) {
        for (size_t enfant : Enfants(noeuds->Elements[i], nombre)) {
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
