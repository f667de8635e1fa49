/*
 * Checks whether a mesh is closed and whether its faces turn consistently. Souder first merges
 * vertices that share exact coordinates, using a hash table keyed by Empreinte. AnalyserTopologie
 * then renames each triangle's corners to these merged ids and drops triangles that collapse. Each
 * edge is packed as one 64-bit key, and the keys are sorted so that the two faces of a shared edge
 * sit side by side. One pass over runs of equal edges then sets Ferme and counts
 * AretesIncoherentes.
 */
#include "topologie.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

namespace zonaplot {

namespace {

uint64_t Bits(double v) {
    // Comparing to 0 turns -0.0 into +0.0, so both get the same bits and the same hash, just as ==
    // treats them as equal in Souder.
    return std::bit_cast<uint64_t>(v == 0 ? 0.0 : v); // -0 and +0 at one place
}

uint64_t Melanger(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xBF58476D1CE4E5B9ull;
}

uint64_t Empreinte(const Sommet3D& s) {
    return Melanger(Melanger(Melanger(0, Bits(s.X)), Bits(s.Y)), Bits(s.Z));
}

// For each vertex, the first vertex at the same place: the places met so
// far in a hash table grown as they come (one pass, no sort; a mesh whose
// faces share their corners keeps a small table).
std::vector<uint32_t> Souder(const std::vector<Sommet3D>& sommets) {
    constexpr uint32_t Libre = UINT32_MAX;
    std::vector<uint32_t> table(1024, Libre);
    // Shifting the 64-bit hash right by this amount keeps log2(size) bits, which is a valid index:
    // 1024 slots gives 10 bits, so the shift is 64 - 10 = 54.
    int decalage = 54; // 64 - log2(size)
    size_t occupees = 0;
    const auto debut = [&](const Sommet3D& s) {
        return static_cast<size_t>(Empreinte(s) >> decalage);
    };
    std::vector<uint32_t> soudes(sommets.size());
    for (size_t i = 0; i < sommets.size(); ++i) {
        // The table grows before it passes half full (1024 slots grow when occupees reaches 512).
        // This keeps linear probes short and always leaves a free slot, so the probe loops end.
        if (2 * (occupees + 1) > table.size()) {
            std::vector<uint32_t> ancienne(table.size() * 2, Libre);
            ancienne.swap(table);
            --decalage;
            const size_t masque = table.size() - 1;
            // The slots hold vertex indices, not hashes, so each start is recomputed from the
            // vertex at the new shift.
            for (uint32_t v : ancienne) {
                if (v == Libre) continue;
                size_t k = debut(sommets[v]);
                while (table[k] != Libre)
                    k = (k + 1) & masque;
                table[k] = v;
            }
        }
        const size_t masque = table.size() - 1;
        const Sommet3D& s = sommets[i];
        size_t k = debut(s);
        for (;; k = (k + 1) & masque) {
            const uint32_t v = table[k];
            if (v == Libre) {
                table[k] = static_cast<uint32_t>(i);
                ++occupees;
                soudes[i] = static_cast<uint32_t>(i);
                break;
            }
            const Sommet3D& t = sommets[v];
            // Exact equality: vertices that are only nearly equal stay apart.
            if (t.X == s.X && t.Y == s.Y && t.Z == s.Z) {
                soudes[i] = v;
                break;
            }
        }
    }
    return soudes;
}

} // namespace

TopologieMaillage AnalyserTopologie(const Modele3D& modele) {
    TopologieMaillage t;
    // Places are packed two to an edge with its direction: 31 bits each.
    if (modele.Triangles.empty() || modele.Sommets.size() >= (size_t{1} << 31)) return t;
    const std::vector<uint32_t> soudes = Souder(modele.Sommets);
    std::vector<uint64_t> aretes;
    aretes.reserve(modele.Triangles.size() * 3);
    for (const Triangle3D& tri : modele.Triangles) {
        const uint32_t a = soudes[tri[0]], b = soudes[tri[1]], c = soudes[tri[2]];
        // The triangle had two corners at one place, so it covers no area and its edges are not
        // counted.
        if (a == b || b == c || c == a) continue;
        for (auto [u, v] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
            const uint64_t bas = std::min(u, v), haut = std::max(u, v);
            // The lower id goes in bits 33 and up, the higher in bits 1 to 32, and bit 0 holds the
            // direction. For example, the edge from 5 to 2 packs as 2<<33 | 5<<1 | 0. After
            // sorting, keys>>1 group both faces' copies of an edge.
            aretes.push_back(bas << 33 | haut << 1 | (u < v ? 1u : 0u));
        }
    }
    if (aretes.empty()) return t;
    std::sort(aretes.begin(), aretes.end());
    // Set first, then cleared by any edge used by one face or by more than two.
    t.Ferme = true;
    for (size_t debut = 0; debut < aretes.size();) {
        size_t fin = debut + 1;
        while (fin < aretes.size() && aretes[fin] >> 1 == aretes[debut] >> 1)
            ++fin;
        if (fin - debut != 2) {
            t.Ferme = false;
        } else if ((aretes[debut] & 1) == (aretes[debut + 1] & 1)) {
            ++t.AretesIncoherentes;
        }
        debut = fin;
    }
    return t;
}

} // namespace zonaplot
