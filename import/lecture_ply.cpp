/*
 * Reads a PLY body value by value, in the element order ControlerPly reports. Valeurs keeps one
 * read position in the bytes and returns every value as a double, whatever the encoding. The first
 * "vertex" element fills the model and the table places, which maps each file vertex number to its
 * place in the model. Later "face" and "tristrips" elements map their corner lists through places
 * and hand them to AjouterPolygone or AjouterBande. Every other value is still read and thrown
 * away, so the position stays in step with the file.
 */
#include "lecture_ply.h"

#include "controle_ply.h"
#include "erreur_import.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace zonaplot {

namespace {

// The body's values one after the other, whatever the encoding; the header
// check has made sure a binary body holds every row.
class Valeurs {
  public:
    // Reading starts at entete.Debut, the first byte after the header, so ControlerPly must have
    // run on the same bytes.
    Valeurs(std::span<const uint8_t> octets, const EntetePly& entete)
        : octets_(octets), position_(entete.Debut), codage_(entete.Codage) {}

    double Lire(TypePly type) {
        if (codage_ == CodagePly::Ascii) return LireTexte();
        const int taille = TaillePly(type);
        // Written as remaining bytes against the value's size, so the test cannot overflow when
        // position_ is near the end.
        if (octets_.size() - position_ < static_cast<size_t>(taille))
            throw ErreurLectureModele(
                "fichier PLY tronqué : il s'arrête avant la fin des éléments annoncés");
        uint8_t b[8];
        std::memcpy(b, octets_.data() + position_, static_cast<size_t>(taille));
        position_ += static_cast<size_t>(taille);
        // A swap is needed when the file's byte order differs from the machine's. A big-endian
        // file on a little-endian machine gives true == true, so it swaps; a little-endian file
        // there gives false == true, so it does not.
        const bool inverser = (codage_ == CodagePly::GrandBoutiste) ==
                              (std::endian::native == std::endian::little);
        if (inverser)
            for (int i = 0; i < taille / 2; ++i)
                std::swap(b[i], b[taille - 1 - i]);
        switch (type) {
        case TypePly::I8: return static_cast<int8_t>(b[0]);
        case TypePly::U8: return b[0];
        case TypePly::I16: return Copie<int16_t>(b);
        case TypePly::U16: return Copie<uint16_t>(b);
        case TypePly::I32: return Copie<int32_t>(b);
        case TypePly::U32: return Copie<uint32_t>(b);
        case TypePly::F32: return Copie<float>(b);
        case TypePly::F64: return Copie<double>(b);
        }
        return 0;
    }

  private:
    template <class T> static double Copie(const uint8_t* b) {
        T v;
        std::memcpy(&v, b, sizeof v);
        return static_cast<double>(v);
    }

    // ASCII values are words separated by blanks and line ends, with no regard to lines. Running
    // out of words before the announced count ends as a truncated file.
    double LireTexte() {
        const auto blanc = [](uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        while (position_ < octets_.size() && blanc(octets_[position_]))
            ++position_;
        const size_t debut = position_;
        while (position_ < octets_.size() && !blanc(octets_[position_]))
            ++position_;
        const char* d = reinterpret_cast<const char*>(octets_.data()) + debut;
        const char* f = reinterpret_cast<const char*>(octets_.data()) + position_;
        if (d == f)
            throw ErreurLectureModele(
                "fichier PLY tronqué : il s'arrête avant la fin des éléments annoncés");
        // std::from_chars refuses a leading plus, so it is dropped first.
        if (*d == '+') ++d;
        double v = 0;
        const auto [ptr, ec] = std::from_chars(d, f, v);
        // A value that is well formed but out of range reads as infinity. A vertex holding it is
        // then skipped as non-finite, and a face index holding it fails the bounds test in place.
        if (ec == std::errc::result_out_of_range && ptr == f)
            return std::numeric_limits<double>::infinity();
        if (ec != std::errc() || ptr != f) {
            throw ErreurLectureModele("fichier PLY : valeur « " +
                                      Citer({d, static_cast<size_t>(f - d)}) + " » illisible");
        }
        return v;
    }

    std::span<const uint8_t> octets_;
    size_t position_;
    CodagePly codage_;
};

// A list's count: a whole, non-negative number.
uint64_t Compte(double v) {
    // Rejects NaN (through the negated comparison), negatives, counts above 2^32 - 1 and
    // fractions: 3.5 casts to 3, and 3.0 differs from 3.5. The range test comes before the cast so
    // that the cast is defined.
    if (!(v >= 0) || v > 4294967295.0 || v != static_cast<double>(static_cast<uint64_t>(v)))
        throw ErreurLectureModele("fichier PLY : nombre d'éléments d'une liste illisible");
    return static_cast<uint64_t>(v);
}

} // namespace

Modele3D LirePly(std::span<const uint8_t> octets) {
    const EntetePly entete = ControlerPly(octets);
    Valeurs valeurs(octets, entete);
    Modele3D modele;
    std::vector<uint32_t> places; // the file's vertices in the model, or SommetIgnore
    uint64_t sommetsFichier = 0;
    bool sommetsLus = false;
    uint64_t numeroFace = 0; // faces and strips, counted from 1
    std::vector<uint32_t> coins;

    // Same whole-number test as Compte, bounded by the file's vertex count: with 5 vertices, index
    // 5 is refused and named by numeroFace. An index of a skipped vertex returns SommetIgnore, and
    // AjouterTriangle later drops any triangle holding it.
    const auto place = [&](double indice) {
        if (!(indice >= 0) || indice >= static_cast<double>(sommetsFichier) ||
            indice != static_cast<double>(static_cast<uint64_t>(indice)))
            throw ErreurFaceHorsLimites(numeroFace, indice, sommetsFichier);
        return places[static_cast<size_t>(indice)];
    };

    // Faces met before the vertex element have sommetsLus false, so they are read and discarded. A
    // second "vertex" element is treated the same way.
    for (const ElementPly& e : entete.Elements) {
        if (e.Nom == "vertex" && !sommetsLus) {
            int xyz[3] = {-1, -1, -1};
            for (size_t k = 0; k < e.Proprietes.size(); ++k) {
                const ProprietePly& p = e.Proprietes[k];
                // A non-list property named exactly "x", "y" or "z" supplies that coordinate; if a
                // name repeats, the last one wins.
                for (int c = 0; c < 3; ++c)
                    if (!p.Liste && p.Nom == std::string(1, static_cast<char>('x' + c)))
                        xyz[c] = static_cast<int>(k);
            }
            if (xyz[0] < 0 || xyz[1] < 0 || xyz[2] < 0)
                throw ErreurLectureModele("les sommets du fichier PLY n'ont pas de coordonnées x, y, z");
            sommetsFichier = e.Nombre;
            places.reserve(e.Nombre);
            modele.Sommets.reserve(e.Nombre);
            for (uint64_t i = 0; i < e.Nombre; ++i) {
                double v[3] = {0, 0, 0};
                for (size_t k = 0; k < e.Proprietes.size(); ++k) {
                    const ProprietePly& p = e.Proprietes[k];
                    // List properties of a vertex are read only to move past them.
                    if (p.Liste) {
                        const uint64_t n = Compte(valeurs.Lire(p.TypeCompte));
                        for (uint64_t j = 0; j < n; ++j)
                            valeurs.Lire(p.Type);
                        continue;
                    }
                    const double lu = valeurs.Lire(p.Type);
                    for (int c = 0; c < 3; ++c)
                        if (xyz[c] == static_cast<int>(k)) v[c] = lu;
                }
                // A skipped vertex still takes a slot in places, so the file's later indices keep
                // lining up with places.
                const int64_t p = AjouterSommet(modele, v[0], v[1], v[2]);
                places.push_back(p < 0 ? SommetIgnore : static_cast<uint32_t>(p));
            }
            sommetsLus = true;
            continue;
        }
        const bool faces = e.Nom == "face" && sommetsLus;
        const bool bandes = e.Nom == "tristrips" && sommetsLus;
        // The list of corners: the usual names, or the only list there is.
        int liste = -1;
        if (faces || bandes) {
            for (size_t k = 0; k < e.Proprietes.size(); ++k) {
                const ProprietePly& p = e.Proprietes[k];
                if (!p.Liste) continue;
                // The first list is taken unless a later one is named vertex_indices or
                // vertex_index.
                if (p.Nom == "vertex_indices" || p.Nom == "vertex_index" || liste < 0)
                    liste = static_cast<int>(k);
            }
        }
        // For elements that are neither faces nor strips, liste stays -1, so all their lists are
        // read and skipped as well.
        for (uint64_t i = 0; i < e.Nombre; ++i) {
            for (size_t k = 0; k < e.Proprietes.size(); ++k) {
                const ProprietePly& p = e.Proprietes[k];
                if (!p.Liste) {
                    valeurs.Lire(p.Type);
                    continue;
                }
                const uint64_t n = Compte(valeurs.Lire(p.TypeCompte));
                if (static_cast<int>(k) != liste) {
                    for (uint64_t j = 0; j < n; ++j)
                        valeurs.Lire(p.Type);
                    continue;
                }
                // Counts one per row whose corner list is read, so an error can name the face or
                // strip.
                ++numeroFace;
                coins.clear();
                for (uint64_t j = 0; j < n; ++j) {
                    const double indice = valeurs.Lire(p.Type);
                    // In a strip, -1 closes the current run and starts another: 0 1 2 -1 3 4 5
                    // gives two separate strips. In a face, -1 goes to place and is refused.
                    if (bandes && indice == -1) {
                        AjouterBande(modele, coins);
                        coins.clear();
                        continue;
                    }
                    coins.push_back(place(indice));
                }
                // Adds the corners left after the last -1, or the whole list when no -1 occurred.
                if (bandes)
                    AjouterBande(modele, coins);
                else
                    AjouterPolygone(modele, coins);
            }
        }
    }
    return modele;
}

} // namespace zonaplot
