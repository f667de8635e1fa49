/*
 * Reads STL into a Modele3D. LireStl picks the binary reader when the length equals 84 plus 50
 * times the count stored little-endian in bytes 80 to 83, and the ASCII reader otherwise. Both
 * readers pass each corner through SommetsUniques, which appends a vertex to modele.Sommets only
 * the first time its exact coordinates appear and returns its place, so that triangles share
 * vertices. Each facet's corners then go to AjouterPolygone.
 */
#include "lecture_stl.h"

#include "controle_signature.h"
#include "erreur_import.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace zonaplot {

namespace {

// Vertices met so far, found again by their exact coordinates: an open
// addressing table of places in the model, doubled when half full.
class SommetsUniques {
  public:
    // The table size is a power of two, at least 1024 and at least twice prevus, so masking with
    // size - 1 replaces a modulo. For example, prevus 700 grows 1024 to 2048.
    SommetsUniques(Modele3D& modele, size_t prevus) : modele_(modele) {
        size_t taille = 1024;
        while (taille < prevus * 2)
            taille *= 2;
        table_.assign(taille, Vide);
    }

    // A non-finite corner is counted and returns SommetIgnore, so the triangles holding it are
    // dropped later.
    uint32_t Place(double x, double y, double z) {
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
            ++modele_.SommetsIgnores;
            return SommetIgnore;
        }
        const Sommet3D s{x, y, z};
        // Linear probing. Growth keeps the table at most half full, so an empty slot always ends
        // the search.
        for (size_t i = Hachage(s) & (table_.size() - 1);; i = (i + 1) & (table_.size() - 1)) {
            if (table_[i] == Vide) {
                const auto place = static_cast<uint32_t>(modele_.Sommets.size());
                modele_.Sommets.push_back(s);
                table_[i] = place;
                // Growth happens after the insert that passes half: in a 1024-slot table, the
                // 513th vertex gives 1026 > 1024, and the table grows to 2048.
                if (modele_.Sommets.size() * 2 > table_.size()) Agrandir();
                return place;
            }
            if (modele_.Sommets[table_[i]] == s) return table_[i];
        }
    }

  private:
    static constexpr uint32_t Vide = UINT32_MAX;

    static size_t Hachage(const Sommet3D& s) {
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (double c : {s.X, s.Y, s.Z}) {
            // Adding 0.0 turns -0.0 into +0.0, so both zeros hash to the same bits.
            h ^= std::bit_cast<uint64_t>(c + 0.0); // -0 and +0 alike
            h *= 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        return static_cast<size_t>(h);
    }

    // The new, doubled table is filled by hashing each stored place's coordinates again, because
    // slot positions depend on the table size.
    void Agrandir() {
        std::vector<uint32_t> ancienne(table_.size() * 2, Vide);
        ancienne.swap(table_);
        for (uint32_t place : ancienne) {
            if (place == Vide) continue;
            size_t i = Hachage(modele_.Sommets[place]) & (table_.size() - 1);
            while (table_[i] != Vide)
                i = (i + 1) & (table_.size() - 1);
            table_[i] = place;
        }
    }

    Modele3D& modele_;
    std::vector<uint32_t> table_;
};

// Assembles the four bytes little-endian whatever the host's byte order, as binary STL stores
// them.
float Flottant(const uint8_t* p) {
    uint32_t bits = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
    return std::bit_cast<float>(bits);
}

// Each 50-byte record holds a 12-byte normal, three 12-byte corners and 2 bytes that are not read.
// LireStl's exact-length test keeps every record inside the buffer.
Modele3D LireBinaire(std::span<const uint8_t> octets, uint64_t triangles) {
    Modele3D modele;
    // A closed mesh has about half as many vertices as triangles.
    modele.Sommets.reserve(static_cast<size_t>(triangles / 2 + 3));
    modele.Triangles.reserve(static_cast<size_t>(triangles));
    SommetsUniques sommets(modele, static_cast<size_t>(triangles / 2 + 3));
    for (uint64_t t = 0; t < triangles; ++t) {
        // The normal is skipped; the model keeps positions only.
        const uint8_t* p = octets.data() + 84 + 50 * t + 12; // after the normal
        uint32_t coins[3];
        for (int c = 0; c < 3; ++c, p += 12)
            coins[c] = sommets.Place(Flottant(p), Flottant(p + 4), Flottant(p + 8));
        AjouterPolygone(modele, coins);
    }
    return modele;
}

// The text is read as blank-separated words, and any word that is not a keyword is passed over
// (solid names, normals, "outer loop"). An empty word means the end of the text.
Modele3D LireTexte(std::span<const uint8_t> octets) {
    const std::string_view texte(reinterpret_cast<const char*>(octets.data()), octets.size());
    Modele3D modele;
    // Guesses one distinct vertex per 200 bytes of text, only to size the table; it grows as
    // needed.
    SommetsUniques sommets(modele, texte.size() / 200);
    std::vector<uint32_t> coins;
    bool dansFacette = false;
    size_t ligne = 1;
    size_t i = 0;
    const auto mot = [&]() -> std::string_view {
        while (i < texte.size() && (texte[i] == ' ' || texte[i] == '\t' || texte[i] == '\r' ||
                                    texte[i] == '\n')) {
            // Newlines are counted while blanks are skipped, so ligne is the line of the word just
            // returned.
            if (texte[i] == '\n') ++ligne;
            ++i;
        }
        const size_t debut = i;
        while (i < texte.size() && texte[i] != ' ' && texte[i] != '\t' && texte[i] != '\r' &&
               texte[i] != '\n')
            ++i;
        return texte.substr(debut, i - debut);
    };
    for (std::string_view m = mot(); !m.empty(); m = mot()) {
        // A new "facet" drops any corners gathered since an unclosed earlier one.
        if (m == "facet") {
            dansFacette = true;
            coins.clear();
        } else if (m == "endfacet") {
            // A facet with more than three vertices is triangulated by AjouterPolygone; fewer than
            // three adds nothing.
            if (dansFacette) AjouterPolygone(modele, coins);
            dansFacette = false;
        } else if (m == "vertex" && dansFacette) {
            double xyz[3];
            for (double& c : xyz) {
                std::string_view n = mot();
                // std::from_chars refuses a leading plus. Any from_chars error, out of range
                // included, is refused here.
                if (!n.empty() && n.front() == '+') n.remove_prefix(1);
                const auto [ptr, ec] = std::from_chars(n.data(), n.data() + n.size(), c);
                if (ec != std::errc() || ptr != n.data() + n.size())
                    throw ErreurLectureModele("fichier STL : ligne " + std::to_string(ligne) +
                                              " : trois coordonnées sont attendues après « vertex »");
            }
            coins.push_back(sommets.Place(xyz[0], xyz[1], xyz[2]));
        }
    }
    if (dansFacette)
        throw ErreurLectureModele("fichier STL tronqué : il s'arrête au milieu d'une facette");
    return modele;
}

} // namespace

Modele3D LireStl(std::span<const uint8_t> octets) {
    ControlerSignature(octets, "stl");
    if (octets.size() >= 84) {
        const uint8_t* n = octets.data() + 80;
        const uint64_t triangles =
            uint64_t{n[0]} | uint64_t{n[1]} << 8 | uint64_t{n[2]} << 16 | uint64_t{n[3]} << 24;
        // A file of exactly 84 + 50n bytes is read as binary even if it begins with "solid".
        // triangles is below 2^32, so 50 × triangles cannot overflow.
        if (octets.size() == 84 + 50 * triangles) return LireBinaire(octets, triangles);
    }
    return LireTexte(octets);
}

} // namespace zonaplot
