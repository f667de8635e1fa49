#include "points_isoles.h"

#include "generateur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace zonaplot {

namespace {

constexpr size_t PointsMinimum = 16;
constexpr size_t Echantillons = 64;

double Distance2(const Sommet3D& a, const Sommet3D& b) {
    const double dx = a.X - b.X, dy = a.Y - b.Y, dz = a.Z - b.Z;
    return dx * dx + dy * dy + dz * dz;
}

// The median, over a fixed sample, of the distance from a point to its
// VoisinsMinimum-th nearest other point at another place; 0 when it cannot
// be measured. Every point is compared with the sample, which keeps the cost
// linear in the cloud's size.
double EcartTypique(const std::vector<Sommet3D>& points) {
    Generateur generateur(0x49736F6C6573ull);
    std::vector<double> distances;
    for (size_t e = 0; e < Echantillons; ++e) {
        const Sommet3D& p = points[generateur.Borne(points.size())];
        // The VoisinsMinimum smallest squared distances, in increasing order.
        std::array<double, VoisinsMinimum> plusProches;
        plusProches.fill(std::numeric_limits<double>::infinity());
        for (const Sommet3D& q : points) {
            const double d = Distance2(p, q);
            if (!(d > 0) || d >= plusProches.back()) continue;
            size_t k = plusProches.size() - 1;
            for (; k > 0 && plusProches[k - 1] > d; --k)
                plusProches[k] = plusProches[k - 1];
            plusProches[k] = d;
        }
        if (std::isfinite(plusProches.back())) distances.push_back(std::sqrt(plusProches.back()));
    }
    if (distances.size() < Echantillons / 2) return 0;
    std::nth_element(distances.begin(), distances.begin() + distances.size() / 2, distances.end());
    return distances[distances.size() / 2];
}

// A cell of the grid, as whole numbers along each axis.
struct Cellule {
    int64_t X, Y, Z;
    friend auto operator<=>(const Cellule&, const Cellule&) = default;
};

int64_t Rang(double v, double origine, double cote) {
    // Clamped far beyond any grid the cloud could need, so that the
    // conversion stays defined for the farthest strays.
    const double r = std::floor((v - origine) / cote);
    return static_cast<int64_t>(std::clamp(r, -1e15, 1e15));
}

} // namespace

std::vector<bool> PointsIsoles(const std::vector<Sommet3D>& points) {
    std::vector<bool> isoles(points.size(), false);
    if (points.size() < PointsMinimum) return isoles;
    const double ecart = EcartTypique(points);
    const double cote = EcartIsolement * ecart;
    if (!(cote > 0) || !std::isfinite(cote)) return isoles;

    // Cells of side `cote`: a point with VoisinsMinimum others within `cote`
    // has them in its cell or the 26 around it.
    const Sommet3D& o = points[0];
    std::vector<std::pair<Cellule, uint32_t>> places(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const Sommet3D& p = points[i];
        places[i] = {{Rang(p.X, o.X, cote), Rang(p.Y, o.Y, cote), Rang(p.Z, o.Z, cote)},
                     static_cast<uint32_t>(i)};
    }
    std::sort(places.begin(), places.end());
    std::vector<Cellule> cellules;
    std::vector<size_t> debuts; // first place of each cell, then the end
    for (size_t i = 0; i < places.size(); ++i)
        if (i == 0 || places[i].first != places[i - 1].first) {
            cellules.push_back(places[i].first);
            debuts.push_back(i);
        }
    debuts.push_back(places.size());
    const auto nombre = [&](const Cellule& c) -> size_t {
        const auto it = std::lower_bound(cellules.begin(), cellules.end(), c);
        if (it == cellules.end() || *it != c) return 0;
        const size_t k = static_cast<size_t>(it - cellules.begin());
        return debuts[k + 1] - debuts[k];
    };
    const size_t voulus = VoisinsMinimum + 1; // the point and its neighbours
    for (size_t k = 0; k < cellules.size(); ++k) {
        const Cellule& c = cellules[k];
        size_t voisins = debuts[k + 1] - debuts[k];
        for (int dz = -1; dz <= 1 && voisins < voulus; ++dz)
            for (int dy = -1; dy <= 1 && voisins < voulus; ++dy)
                for (int dx = -1; dx <= 1 && voisins < voulus; ++dx)
                    if (dx != 0 || dy != 0 || dz != 0)
                        voisins += nombre({c.X + dx, c.Y + dy, c.Z + dz});
        if (voisins >= voulus) continue;
        for (size_t i = debuts[k]; i < debuts[k + 1]; ++i)
            isoles[places[i].second] = true;
    }
    return isoles;
}

bool ModeleRamasse(const std::vector<Sommet3D>& points, const std::vector<bool>& ignores) {
    std::vector<double> valeurs;
    valeurs.reserve(points.size());
    double etendue = 0, essentiel = 0;
    for (int axe = 0; axe < 3; ++axe) {
        valeurs.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            if (!ignores.empty() && ignores[i]) continue;
            const Sommet3D& p = points[i];
            valeurs.push_back(axe == 0 ? p.X : axe == 1 ? p.Y : p.Z);
        }
        if (valeurs.size() < 2) return false;
        const auto [mini, maxi] = std::minmax_element(valeurs.begin(), valeurs.end());
        // Halves first, as the fitting does, so that extreme values do not
        // overflow.
        etendue = std::max(etendue, *maxi * 0.5 - *mini * 0.5);
        const size_t n = valeurs.size();
        const size_t bas = n / 100, haut = n - 1 - n / 100;
        std::nth_element(valeurs.begin(), valeurs.begin() + static_cast<long>(bas), valeurs.end());
        const double b = valeurs[bas];
        std::nth_element(valeurs.begin(), valeurs.begin() + static_cast<long>(haut), valeurs.end());
        essentiel = std::max(essentiel, valeurs[haut] * 0.5 - b * 0.5);
    }
    return etendue > 0 && essentiel < etendue / 10;
}

} // namespace zonaplot
