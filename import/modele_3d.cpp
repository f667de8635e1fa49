/*
 * Builds a Modele3D from its parts. AjouterSommet appends finite vertices only; AjouterPolygone
 * and AjouterBande turn corner lists into triangles and drop any triangle touching SommetIgnore.
 * GarderSommetsDesFaces then removes vertices no triangle uses and renumbers the triangles.
 */
#include "modele_3d.h"

#include "triangulation.h"

#include <array>
#include <cmath>
#include <vector>

namespace zonaplot {

int64_t AjouterSommet(Modele3D& modele, double x, double y, double z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        ++modele.SommetsIgnores;
        // -1 tells the caller that the vertex was skipped and counted, not stored.
        return -1;
    }
    modele.Sommets.push_back({x, y, z});
    return static_cast<int64_t>(modele.Sommets.size()) - 1;
}

namespace {

void AjouterTriangle(Modele3D& modele, uint32_t a, uint32_t b, uint32_t c) {
    if (a == SommetIgnore || b == SommetIgnore || c == SommetIgnore) return;
    modele.Triangles.push_back({a, b, c});
}

} // namespace

void AjouterPolygone(Modele3D& modele, std::span<const uint32_t> coins) {
    if (coins.size() < 3) return;
    if (coins.size() == 3) {
        AjouterTriangle(modele, coins[0], coins[1], coins[2]);
        return;
    }
    // A corner without a position (skipped for its coordinates) leaves no
    // plane to cut on: the triangles that do not touch it are kept.
    std::vector<Sommet3D> positions;
    positions.reserve(coins.size());
    for (uint32_t c : coins) {
        if (c == SommetIgnore) {
            // Falls back to a fan from corner 0. With corners a b c X e (X skipped), only (a, b,
            // c) survives.
            for (size_t k = 2; k < coins.size(); ++k)
                AjouterTriangle(modele, coins[0], coins[k - 1], coins[k]);
            return;
        }
        positions.push_back(modele.Sommets[c]);
    }
    // Trianguler returns index triples into positions, which share their order with coins.
    for (const std::array<uint32_t, 3>& t : Trianguler(positions))
        AjouterTriangle(modele, coins[t[0]], coins[t[1]], coins[t[2]]);
}

void AjouterBande(Modele3D& modele, std::span<const uint32_t> coins) {
    for (size_t k = 2; k < coins.size(); ++k) {
        // Odd triangles swap their first two corners to keep one winding: 0 1 2 3 gives (0, 1, 2)
        // and (2, 1, 3).
        if (k % 2 == 0)
            AjouterTriangle(modele, coins[k - 2], coins[k - 1], coins[k]);
        else
            AjouterTriangle(modele, coins[k - 1], coins[k - 2], coins[k]);
    }
}

void GarderSommetsDesFaces(Modele3D& modele) {
    if (!modele.EstMaillage()) return;
    std::vector<uint32_t> nouvelle(modele.Sommets.size(), SommetIgnore);
    for (const Triangle3D& t : modele.Triangles)
        for (uint32_t s : t)
            nouvelle[s] = 0;
    uint32_t gardes = 0;
    for (size_t i = 0; i < modele.Sommets.size(); ++i) {
        if (nouvelle[i] == SommetIgnore) continue;
        nouvelle[i] = gardes;
        // gardes never exceeds i, so compacting in place overwrites only slots already copied.
        // Triangles using 0, 2 and 3 of four vertices renumber them to 0, 1 and 2.
        modele.Sommets[gardes++] = modele.Sommets[i];
    }
    if (gardes == modele.Sommets.size()) return;
    modele.Sommets.resize(gardes);
    modele.Sommets.shrink_to_fit();
    for (Triangle3D& t : modele.Triangles)
        for (uint32_t& s : t)
            s = nouvelle[s];
}

} // namespace zonaplot
