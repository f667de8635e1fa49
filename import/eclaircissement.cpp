#include "eclaircissement.h"

#include "generateur.h"

#include <algorithm>
#include <cmath>

namespace zonaplot {

namespace {

constexpr int Cote = 201;

// Positions accepted so far, found by a grid of cells of side r: a position
// closer than r to an accepted one lies in one of the 27 cells around it.
class GrilleVoisinage {
  public:
    explicit GrilleVoisinage(double rayon)
        : rayon_(rayon), rayon2_(rayon * rayon),
          cellules_(static_cast<int>(std::floor((Cote - 1) / rayon)) + 1),
          tetes_(static_cast<size_t>(cellules_) * cellules_ * cellules_, -1) {}

    bool Libre(uint32_t p) const {
        const int x = XDe(p), y = YDe(p), z = ZDe(p);
        const int cx = Cellule(x), cy = Cellule(y), cz = Cellule(z);
        for (int k = std::max(cz - 1, 0); k <= std::min(cz + 1, cellules_ - 1); ++k)
            for (int j = std::max(cy - 1, 0); j <= std::min(cy + 1, cellules_ - 1); ++j)
                for (int i = std::max(cx - 1, 0); i <= std::min(cx + 1, cellules_ - 1); ++i)
                    for (int32_t q = tetes_[Place(i, j, k)]; q >= 0;
                         q = suivants_[static_cast<size_t>(q)]) {
                        const uint32_t autre = pris_[static_cast<size_t>(q)];
                        const double dx = XDe(autre) - x, dy = YDe(autre) - y, dz = ZDe(autre) - z;
                        if (dx * dx + dy * dy + dz * dz < rayon2_) return false;
                    }
        return true;
    }

    void Inserer(uint32_t p) {
        const size_t place = Place(Cellule(XDe(p)), Cellule(YDe(p)), Cellule(ZDe(p)));
        pris_.push_back(p);
        suivants_.push_back(tetes_[place]);
        tetes_[place] = static_cast<int32_t>(pris_.size() - 1);
    }

    size_t Nombre() const { return pris_.size(); }

  private:
    int Cellule(int c) const { return static_cast<int>(c / rayon_); }
    size_t Place(int i, int j, int k) const {
        return (static_cast<size_t>(k) * cellules_ + static_cast<size_t>(j)) * cellules_ +
               static_cast<size_t>(i);
    }

    double rayon_;
    double rayon2_;
    int cellules_;
    std::vector<int32_t> tetes_;
    std::vector<int32_t> suivants_;
    std::vector<uint32_t> pris_;
};

// How many positions a greedy pass at radius r keeps, stopping as soon as
// it passes `limite`.
size_t CompterGlouton(const std::vector<uint32_t>& candidats, double rayon, size_t limite) {
    GrilleVoisinage grille(rayon);
    for (uint32_t p : candidats) {
        if (!grille.Libre(p)) continue;
        grille.Inserer(p);
        if (grille.Nombre() > limite) break;
    }
    return grille.Nombre();
}

// Fewer candidates for the bisection: one position per cubic cell of side c,
// the one nearest the cell's centre, with c the smallest side that leaves at
// most `limite` of them. Going from c - 1 to c divides the count by 8 at
// most, so more than limite / 8 remain.
std::vector<uint32_t> Regrouper(const std::vector<uint32_t>& positions, size_t limite) {
    if (positions.size() <= limite) return positions;
    for (int c = 2;; ++c) {
        const int n = (Cote + c - 1) / c;
        std::vector<uint32_t> choix(static_cast<size_t>(n) * n * n, UINT32_MAX);
        std::vector<int> ecarts(choix.size(), 0);
        size_t occupees = 0;
        for (uint32_t p : positions) {
            const int x = XDe(p), y = YDe(p), z = ZDe(p);
            const size_t cellule =
                (static_cast<size_t>(z / c) * n + static_cast<size_t>(y / c)) * n +
                static_cast<size_t>(x / c);
            // Twice the distance to the centre, squared, in whole numbers.
            const int dx = 2 * (x % c) - (c - 1), dy = 2 * (y % c) - (c - 1),
                      dz = 2 * (z % c) - (c - 1);
            const int ecart = dx * dx + dy * dy + dz * dz;
            if (choix[cellule] == UINT32_MAX) {
                ++occupees;
            } else if (ecart >= ecarts[cellule]) {
                continue;
            }
            choix[cellule] = p;
            ecarts[cellule] = ecart;
        }
        if (occupees > limite) continue;
        std::vector<uint32_t> candidats;
        candidats.reserve(occupees);
        for (uint32_t p : choix)
            if (p != UINT32_MAX) candidats.push_back(p);
        std::sort(candidats.begin(), candidats.end());
        return candidats;
    }
}

} // namespace

std::vector<uint32_t> Eclaircir(const std::vector<uint32_t>& positions, size_t nombre) {
    if (positions.size() <= nombre) return positions;
    if (nombre == 0) return {};
    std::vector<uint32_t> candidats = Regrouper(positions, std::max<size_t>(16 * nombre, 50000));

    // A random order, the same every time: a greedy pass in the order of the
    // positions would leave rows of points.
    Generateur generateur(0x5A6F6E61706C6F74ull);
    for (size_t i = candidats.size(); i > 1; --i)
        std::swap(candidats[i - 1], candidats[generateur.Borne(i)]);

    // At radius 1 every candidate is kept (they are distinct whole
    // positions); at the cube's diagonal, one.
    double bas = 1.0;
    double haut = 350.0;
    for (int etape = 0; etape < 40 && haut - bas > 1e-4; ++etape) {
        const double milieu = std::sqrt(bas * haut);
        if (CompterGlouton(candidats, milieu, nombre) > nombre)
            bas = milieu;
        else
            haut = milieu;
    }

    // The selection at the upper radius, then, in the same order, the
    // candidates that the lower radius allows, until the count is reached.
    std::vector<bool> pris(candidats.size(), false);
    GrilleVoisinage large(haut);
    for (size_t i = 0; i < candidats.size(); ++i) {
        if (!large.Libre(candidats[i])) continue;
        large.Inserer(candidats[i]);
        pris[i] = true;
    }
    GrilleVoisinage serre(bas);
    for (size_t i = 0; i < candidats.size(); ++i)
        if (pris[i]) serre.Inserer(candidats[i]);
    for (size_t i = 0; i < candidats.size() && serre.Nombre() < nombre; ++i) {
        if (pris[i] || !serre.Libre(candidats[i])) continue;
        serre.Inserer(candidats[i]);
        pris[i] = true;
    }

    std::vector<uint32_t> resultat;
    resultat.reserve(serre.Nombre());
    for (size_t i = 0; i < candidats.size(); ++i)
        if (pris[i]) resultat.push_back(candidats[i]);
    std::sort(resultat.begin(), resultat.end());
    return resultat;
}

} // namespace zonaplot
