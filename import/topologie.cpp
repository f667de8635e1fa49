#include "topologie.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

namespace zonaplot {

namespace {

uint64_t Bits(double v) {
    return std::bit_cast<uint64_t>(v == 0 ? 0.0 : v); // -0 and +0 at one place
}

uint64_t Melanger(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h * 0xBF58476D1CE4E5B9ull;
}

// For each vertex, the first vertex at the same place.
std::vector<uint32_t> Souder(const std::vector<Sommet3D>& sommets) {
    std::vector<std::pair<uint64_t, uint32_t>> cles(sommets.size());
    for (size_t i = 0; i < sommets.size(); ++i) {
        const Sommet3D& s = sommets[i];
        cles[i] = {Melanger(Melanger(Melanger(0, Bits(s.X)), Bits(s.Y)), Bits(s.Z)),
                   static_cast<uint32_t>(i)};
    }
    std::sort(cles.begin(), cles.end());
    std::vector<uint32_t> soudes(sommets.size());
    std::vector<uint32_t> places; // the distinct places of one run of equal keys
    for (size_t debut = 0; debut < cles.size();) {
        size_t fin = debut;
        while (fin < cles.size() && cles[fin].first == cles[debut].first)
            ++fin;
        places.clear();
        for (size_t k = debut; k < fin; ++k) {
            const uint32_t i = cles[k].second;
            const Sommet3D& s = sommets[i];
            uint32_t soude = i;
            for (uint32_t p : places)
                if (sommets[p].X == s.X && sommets[p].Y == s.Y && sommets[p].Z == s.Z) {
                    soude = p;
                    break;
                }
            if (soude == i) places.push_back(i);
            soudes[i] = soude;
        }
        debut = fin;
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
        if (a == b || b == c || c == a) continue;
        for (auto [u, v] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
            const uint64_t bas = std::min(u, v), haut = std::max(u, v);
            aretes.push_back(bas << 33 | haut << 1 | (u < v ? 1u : 0u));
        }
    }
    if (aretes.empty()) return t;
    std::sort(aretes.begin(), aretes.end());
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
