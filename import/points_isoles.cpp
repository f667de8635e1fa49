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

double Coordonnee(const Sommet3D& p, int axe) {
    return axe == 0 ? p.X : axe == 1 ? p.Y : p.Z;
}

// The points in slices across the axis along which most of them spread
// (about the 1 % at each end left to the end slices, so that far strays do
// not widen the slices): a point's nearest neighbours are searched in its slice
// and the next ones, outward, until the slices lie farther than the
// neighbours already found.
class Tranches {
  public:
    explicit Tranches(const std::vector<Sommet3D>& points) : points_(points) {
        // The ends measured on every pas-th point, at most about 100 000.
        const size_t pas = std::max<size_t>(1, points.size() / 100000);
        std::vector<double> v((points.size() + pas - 1) / pas);
        double etendue = -1;
        for (int axe = 0; axe < 3; ++axe) {
            for (size_t i = 0; i < v.size(); ++i)
                v[i] = Coordonnee(points[i * pas], axe);
            const size_t bas = v.size() / 100, haut = v.size() - 1 - v.size() / 100;
            std::nth_element(v.begin(), v.begin() + static_cast<long>(bas), v.end());
            const double b = v[bas];
            std::nth_element(v.begin(), v.begin() + static_cast<long>(haut), v.end());
            const double h = v[haut];
            if (h - b > etendue) {
                etendue = h - b;
                axe_ = axe;
                debut_ = b;
            }
        }
        nombre_ = std::clamp<size_t>(points.size() / 8, 1, 65536);
        largeur_ = etendue / static_cast<double>(nombre_);
        if (!(largeur_ > 0) || !std::isfinite(largeur_)) {
            nombre_ = 1;
            largeur_ = 1;
        }
        // A counting sort of the points by slice.
        premiers_.assign(nombre_ + 1, 0);
        for (const Sommet3D& p : points)
            ++premiers_[Tranche(p) + 1];
        for (size_t t = 0; t < nombre_; ++t)
            premiers_[t + 1] += premiers_[t];
        ordre_.resize(points.size());
        std::vector<size_t> suivant(premiers_.begin(), premiers_.end() - 1);
        for (size_t i = 0; i < points.size(); ++i)
            ordre_[suivant[Tranche(points[i])]++] = static_cast<uint32_t>(i);
    }

    // The distance from p to its VoisinsMinimum-th nearest point at
    // another place; infinite when there are not so many.
    double Voisin(const Sommet3D& p) const {
        std::array<double, VoisinsMinimum> plusProches; // squared, increasing
        plusProches.fill(std::numeric_limits<double>::infinity());
        const auto examiner = [&](size_t t) {
            for (size_t k = premiers_[t]; k < premiers_[t + 1]; ++k) {
                const double d = Distance2(p, points_[ordre_[k]]);
                if (!(d > 0) || d >= plusProches.back()) continue;
                size_t j = plusProches.size() - 1;
                for (; j > 0 && plusProches[j - 1] > d; --j)
                    plusProches[j] = plusProches[j - 1];
                plusProches[j] = d;
            }
        };
        const size_t centre = Tranche(p);
        for (size_t r = 0; r < nombre_; ++r) {
            // Every point of a slice r away lies at least (r - 1) widths
            // away along the axis.
            const double loin = (static_cast<double>(r) - 1) * largeur_;
            if (r > 0 && loin > 0 && loin * loin >= plusProches.back()) break;
            bool reste = false;
            if (r <= centre) {
                examiner(centre - r);
                reste = true;
            }
            if (r > 0 && centre + r < nombre_) {
                examiner(centre + r);
                reste = true;
            }
            if (!reste) break;
        }
        return std::sqrt(plusProches.back());
    }

  private:
    size_t Tranche(const Sommet3D& p) const {
        const double t = std::floor((Coordonnee(p, axe_) - debut_) / largeur_);
        return static_cast<size_t>(std::clamp(t, 0.0, static_cast<double>(nombre_ - 1)));
    }

    const std::vector<Sommet3D>& points_;
    int axe_ = 0;
    double debut_ = 0;
    double largeur_ = 1;
    size_t nombre_ = 1;
    std::vector<size_t> premiers_;
    std::vector<uint32_t> ordre_;
};

// The median, over a fixed sample, of the distance from a point to its
// VoisinsMinimum-th nearest other point at another place; 0 when it cannot
// be measured.
double EcartTypique(const std::vector<Sommet3D>& points) {
    const Tranches tranches(points);
    Generateur generateur(0x49736F6C6573ull);
    std::vector<double> distances;
    for (size_t e = 0; e < Echantillons; ++e) {
        const double d = tranches.Voisin(points[generateur.Borne(points.size())]);
        if (std::isfinite(d)) distances.push_back(d);
    }
    if (distances.size() < Echantillons / 2) return 0;
    std::nth_element(distances.begin(), distances.begin() + static_cast<long>(distances.size() / 2),
                     distances.end());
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

// Cells within 2^20 of the first point's, the usual case, packed in 64
// bits and counted in a hash table (no sort: a cloud of millions of points
// is counted in one pass); the others, strays far out, sorted apart.
constexpr int64_t Portee = int64_t{1} << 20;
constexpr uint64_t Vide = UINT64_MAX;

bool Proche(const Cellule& c) {
    return c.X >= -Portee && c.X < Portee && c.Y >= -Portee && c.Y < Portee && c.Z >= -Portee &&
           c.Z < Portee;
}

uint64_t Cle(const Cellule& c) {
    return static_cast<uint64_t>(c.X + Portee) << 42 | static_cast<uint64_t>(c.Y + Portee) << 21 |
           static_cast<uint64_t>(c.Z + Portee);
}

// Grown as cells come, so that it stays as small as the cloud's cells are
// few (a dense scan fills few cells, and a small table stays in the cache).
class Comptes {
  public:
    Comptes() { Dimensionner(1024); }
    void Ajouter(uint64_t cle) {
        if (2 * (occupees_ + 1) > cles_.size()) Agrandir();
        ++comptes_[Place(cle)];
    }
    uint32_t Nombre(uint64_t cle) const {
        for (size_t i = Debut(cle);; i = (i + 1) & masque_) {
            if (cles_[i] == cle) return comptes_[i];
            if (cles_[i] == Vide) return 0;
        }
    }

  private:
    void Dimensionner(size_t taille) {
        cles_.assign(taille, Vide);
        comptes_.assign(taille, 0);
        masque_ = taille - 1;
        decalage_ = 64;
        for (size_t t = taille; t > 1; t /= 2)
            --decalage_;
        occupees_ = 0;
    }
    void Agrandir() {
        std::vector<uint64_t> cles = std::move(cles_);
        std::vector<uint32_t> comptes = std::move(comptes_);
        Dimensionner(cles.size() * 2);
        for (size_t i = 0; i < cles.size(); ++i)
            if (cles[i] != Vide) comptes_[Place(cles[i])] = comptes[i];
    }
    // The high bits of the product, which every bit of the key stirs.
    size_t Debut(uint64_t cle) const {
        return static_cast<size_t>((cle * 0x9E3779B97F4A7C15ull) >> decalage_);
    }
    size_t Place(uint64_t cle) {
        for (size_t i = Debut(cle);; i = (i + 1) & masque_) {
            if (cles_[i] == cle) return i;
            if (cles_[i] == Vide) {
                cles_[i] = cle;
                ++occupees_;
                return i;
            }
        }
    }
    std::vector<uint64_t> cles_;
    std::vector<uint32_t> comptes_;
    size_t masque_ = 0;
    size_t occupees_ = 0;
    int decalage_ = 54;
};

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
    const auto cellule = [&](const Sommet3D& p) {
        return Cellule{Rang(p.X, o.X, cote), Rang(p.Y, o.Y, cote), Rang(p.Z, o.Z, cote)};
    };
    Comptes proches;
    std::vector<Cellule> lointaines;
    for (const Sommet3D& p : points) {
        const Cellule c = cellule(p);
        if (Proche(c))
            proches.Ajouter(Cle(c));
        else
            lointaines.push_back(c);
    }
    std::sort(lointaines.begin(), lointaines.end());
    const auto nombre = [&](const Cellule& c) -> size_t {
        if (Proche(c)) return proches.Nombre(Cle(c));
        const auto [debut, fin] = std::equal_range(lointaines.begin(), lointaines.end(), c);
        return static_cast<size_t>(fin - debut);
    };
    const size_t voulus = VoisinsMinimum + 1; // the point and its neighbours
    for (size_t i = 0; i < points.size(); ++i) {
        const Cellule c = cellule(points[i]);
        size_t voisins = nombre(c);
        for (int dz = -1; dz <= 1 && voisins < voulus; ++dz)
            for (int dy = -1; dy <= 1 && voisins < voulus; ++dy)
                for (int dx = -1; dx <= 1 && voisins < voulus; ++dx)
                    if (dx != 0 || dy != 0 || dz != 0)
                        voisins += nombre({c.X + dx, c.Y + dy, c.Z + dz});
        isoles[i] = voisins < voulus;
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
