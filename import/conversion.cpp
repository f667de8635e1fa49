#include "conversion.h"

#include "eclaircissement.h"
#include "generateur.h"
#include "points_isoles.h"
#include "topologie.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zonaplot {

namespace {

constexpr int Cote = 201;
constexpr uint64_t GraineEchantillons = 0x486F6C6F6772616Dull;

struct Point {
    double X, Y, Z;
};

Point Moins(const Point& a, const Point& b) {
    return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}
Point Vectoriel(const Point& a, const Point& b) {
    return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
double Norme(const Point& a) {
    return std::sqrt(a.X * a.X + a.Y * a.Y + a.Z * a.Z);
}

int Quantifier(double v) {
    const double r = std::floor(v + 0.5);
    return static_cast<int>(std::clamp(r, 0.0, static_cast<double>(Cote - 1)));
}

// The vertices in cube coordinates, the largest half-extent of the bounding
// box mapped to 100 about the centre. Halves are taken before differences,
// so that extreme coordinates do not overflow. The vertices flagged in
// `ignores` (when not empty) are left out of the box and of the result.
std::vector<Point> DansLeCube(const Modele3D& modele, const OptionsImport& options,
                              const std::vector<bool>& ignores, bool& confondus) {
    std::vector<Point> points;
    points.reserve(modele.Sommets.size());
    double mini[3], maxi[3];
    std::fill(mini, mini + 3, std::numeric_limits<double>::infinity());
    std::fill(maxi, maxi + 3, -std::numeric_limits<double>::infinity());
    for (size_t i = 0; i < modele.Sommets.size(); ++i) {
        if (!ignores.empty() && ignores[i]) continue;
        const Sommet3D o = Orienter(modele.Sommets[i], options);
        const double c[3] = {o.X, o.Y, o.Z};
        for (int k = 0; k < 3; ++k) {
            mini[k] = std::min(mini[k], c[k]);
            maxi[k] = std::max(maxi[k], c[k]);
        }
        points.push_back({o.X, o.Y, o.Z});
    }
    double centre[3];
    double demi = 0;
    for (int k = 0; k < 3; ++k) {
        centre[k] = mini[k] * 0.5 + maxi[k] * 0.5;
        demi = std::max(demi, maxi[k] * 0.5 - mini[k] * 0.5);
    }
    confondus = !(demi > 0);
    for (Point& p : points) {
        if (confondus) {
            p = {100, 100, 100};
            continue;
        }
        p = {100 + (p.X - centre[0]) / demi * 100, 100 - (p.Y - centre[1]) / demi * 100,
             100 - (p.Z - centre[2]) / demi * 100};
    }
    return points;
}

// The samples of a mesh over its surface, each with its triangle.
struct Echantillons {
    std::vector<Point> Points;
    std::vector<uint32_t> Triangles;
};

// About four samples per square unit of the cube (so that every position the
// surface crosses gets one), within bounds that keep the time and the memory
// in reason.
size_t NombreEchantillons(double aire) {
    const double voulu = std::clamp(4.0 * aire, 20000.0, 3000000.0);
    return static_cast<size_t>(voulu);
}

Echantillons Echantillonner(const std::vector<Point>& sommets,
                            const std::vector<Triangle3D>& triangles,
                            const std::vector<double>& cumul) {
    Echantillons e;
    const double aire = cumul.back();
    const size_t nombre = NombreEchantillons(aire);
    e.Points.reserve(nombre);
    e.Triangles.reserve(nombre);
    Generateur generateur(GraineEchantillons);
    for (size_t i = 0; i < nombre; ++i) {
        // A triangle in proportion to its area, then a uniform point in it.
        const double u = generateur.Reel() * aire;
        size_t t =
            static_cast<size_t>(std::upper_bound(cumul.begin(), cumul.end(), u) - cumul.begin());
        t = std::min(t, triangles.size() - 1);
        const double r1 = std::sqrt(generateur.Reel());
        const double r2 = generateur.Reel();
        const Point& a = sommets[triangles[t][0]];
        const Point& b = sommets[triangles[t][1]];
        const Point& c = sommets[triangles[t][2]];
        const double wa = 1 - r1, wb = r1 * (1 - r2), wc = r1 * r2;
        e.Points.push_back({wa * a.X + wb * b.X + wc * c.X, wa * a.Y + wb * b.Y + wc * c.Y,
                            wa * a.Z + wb * b.Z + wc * c.Z});
        e.Triangles.push_back(static_cast<uint32_t>(t));
    }
    // The corners too, each with the first triangle that uses it: the
    // extremes of the bounding box are vertices, which a random sample
    // would only come near.
    std::vector<bool> vu(sommets.size(), false);
    for (size_t t = 0; t < triangles.size(); ++t)
        for (uint32_t s : triangles[t]) {
            if (vu[s]) continue;
            vu[s] = true;
            e.Points.push_back(sommets[s]);
            e.Triangles.push_back(static_cast<uint32_t>(t));
        }
    return e;
}

// The nearest depth of the surface over each whole (X, Y) position: every
// triangle drawn at the positions it covers, and every sample at its own,
// which covers triangles too small to hold a position.
std::vector<double> Profondeurs(const std::vector<Point>& sommets,
                                const std::vector<Triangle3D>& triangles, const Echantillons& e) {
    std::vector<double> tampon(static_cast<size_t>(Cote) * Cote,
                               std::numeric_limits<double>::infinity());
    const auto garder = [&](int x, int y, double z) {
        double& d = tampon[static_cast<size_t>(y) * Cote + static_cast<size_t>(x)];
        d = std::min(d, z);
    };
    for (const Triangle3D& t : triangles) {
        const Point& a = sommets[t[0]];
        const Point& b = sommets[t[1]];
        const Point& c = sommets[t[2]];
        const double det = (b.X - a.X) * (c.Y - a.Y) - (c.X - a.X) * (b.Y - a.Y);
        if (det == 0) continue; // seen edge-on: the samples stand for it
        const int x0 = std::max(0, static_cast<int>(std::ceil(std::min({a.X, b.X, c.X}))));
        const int x1 = std::min(Cote - 1, static_cast<int>(std::floor(std::max({a.X, b.X, c.X}))));
        const int y0 = std::max(0, static_cast<int>(std::ceil(std::min({a.Y, b.Y, c.Y}))));
        const int y1 = std::min(Cote - 1, static_cast<int>(std::floor(std::max({a.Y, b.Y, c.Y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const double l1 = ((x - a.X) * (c.Y - a.Y) - (c.X - a.X) * (y - a.Y)) / det;
                const double l2 = ((b.X - a.X) * (y - a.Y) - (x - a.X) * (b.Y - a.Y)) / det;
                const double l0 = 1 - l1 - l2;
                constexpr double marge = -1e-9;
                if (l0 < marge || l1 < marge || l2 < marge) continue;
                garder(x, y, l0 * a.Z + l1 * b.Z + l2 * c.Z);
            }
    }
    for (const Point& p : e.Points)
        garder(Quantifier(p.X), Quantifier(p.Y), p.Z);
    return tampon;
}

// Keeps the samples that no nearer part of the surface hides and, unless
// the mesh is closed, whose triangle faces the viewer. A closed mesh's back
// is always behind its front, so the depth alone decides there, whichever
// way its faces turn (an inside-out mesh, or one with faces turned every
// which way, shows its front all the same). A sample may lie a little
// behind the nearest depth of its position when its surface is steep there;
// the allowance grows with the slope, within bounds. A triangle seen
// edge-on shows nothing.
void RetirerFacesCachees(const std::vector<Point>& sommets,
                         const std::vector<Triangle3D>& triangles, bool miroir, bool ferme,
                         Echantillons& e) {
    // The cube's frame has Y and Z reversed (a rotation), so a triangle's
    // normal keeps its sense; a mirror reverses it.
    const double sens = miroir ? -1.0 : 1.0;
    std::vector<double> marge(triangles.size(), -1.0); // < 0: not shown
    for (size_t t = 0; t < triangles.size(); ++t) {
        const Point& a = sommets[triangles[t][0]];
        const Point n =
            Vectoriel(Moins(sommets[triangles[t][1]], a), Moins(sommets[triangles[t][2]], a));
        const double versSpectateur = ferme ? std::abs(n.Z) : -sens * n.Z; // toward Z = 0
        const double norme = Norme(n);
        if (!(versSpectateur > 1e-9 * norme)) continue;
        const double pente = std::sqrt(n.X * n.X + n.Y * n.Y) / versSpectateur;
        marge[t] = 1.0 + 0.75 * std::min(pente, 8.0);
    }
    const std::vector<double> tampon = Profondeurs(sommets, triangles, e);
    size_t gardes = 0;
    for (size_t i = 0; i < e.Points.size(); ++i) {
        const double m = marge[e.Triangles[i]];
        if (m < 0) continue;
        const Point& p = e.Points[i];
        const double devant = tampon[static_cast<size_t>(Quantifier(p.Y)) * Cote +
                                     static_cast<size_t>(Quantifier(p.X))];
        if (p.Z > devant + m) continue;
        e.Points[gardes] = p;
        e.Triangles[gardes] = e.Triangles[i];
        ++gardes;
    }
    e.Points.resize(gardes);
    e.Triangles.resize(gardes);
}

std::vector<uint32_t> Distinctes(const std::vector<Point>& points) {
    std::vector<uint64_t> vues((static_cast<size_t>(Cote) * Cote * Cote + 63) / 64, 0);
    std::vector<uint32_t> positions;
    for (const Point& p : points) {
        const uint32_t i = IndicePosition(Quantifier(p.X), Quantifier(p.Y), Quantifier(p.Z));
        uint64_t& mot = vues[i / 64];
        const uint64_t bit = uint64_t{1} << (i % 64);
        if ((mot & bit) != 0) continue;
        mot |= bit;
        positions.push_back(i);
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

Sommet3D QuartDeTour(Sommet3D s, int axe) {
    switch (axe) {
    case 0:
        return {s.X, -s.Z, s.Y}; // about X: Y toward Z
    case 1:
        return {s.Z, s.Y, -s.X}; // about Y: Z toward X
    default:
        return {-s.Y, s.X, s.Z}; // about Z: X toward Y
    }
}

} // namespace

Sommet3D Orienter(Sommet3D s, const OptionsImport& options) {
    for (int axe = 0; axe < 3; ++axe) {
        const int quarts = ((options.QuartsDeTour[static_cast<size_t>(axe)] % 4) + 4) % 4;
        for (int q = 0; q < quarts; ++q)
            s = QuartDeTour(s, axe);
    }
    if (options.MiroirZ) s.Z = -s.Z;
    return s;
}

std::vector<uint32_t> PositionsDuModele(const Modele3D& modele, const OptionsImport& options,
                                        uint64_t* isolesIgnores) {
    std::vector<bool> ignores;
    if (!modele.EstMaillage() && options.IgnorerPointsIsoles) {
        ignores = PointsIsoles(modele.Sommets);
        // Never the whole cloud: then none of it stands apart.
        if (std::find(ignores.begin(), ignores.end(), false) == ignores.end()) ignores.clear();
    }
    if (isolesIgnores != nullptr)
        *isolesIgnores = static_cast<uint64_t>(std::count(ignores.begin(), ignores.end(), true));
    bool confondus = false;
    const std::vector<Point> sommets = DansLeCube(modele, options, ignores, confondus);
    if (confondus) return {IndicePosition(100, 100, 100)};

    std::vector<double> cumul;
    cumul.reserve(modele.Triangles.size());
    double aire = 0;
    for (const Triangle3D& t : modele.Triangles) {
        const Point& a = sommets[t[0]];
        aire += 0.5 * Norme(Vectoriel(Moins(sommets[t[1]], a), Moins(sommets[t[2]], a)));
        cumul.push_back(aire);
    }
    // A point cloud, or a mesh whose faces are all flat lines: its vertices.
    if (!(aire > 0) || !std::isfinite(aire)) return Distinctes(sommets);

    Echantillons e = Echantillonner(sommets, modele.Triangles, cumul);
    if (options.FacesVisibles)
        RetirerFacesCachees(sommets, modele.Triangles, options.MiroirZ,
                            AnalyserTopologie(modele).Ferme, e);
    return Distinctes(e.Points);
}

ResultatImport ConvertirModele(const Modele3D& modele, const OptionsImport& options) {
    uint64_t isoles = 0;
    const std::vector<uint32_t> positions = PositionsDuModele(modele, options, &isoles);
    ResultatImport r = ConvertirPositions(positions, options.Points);
    r.PointsIsolesIgnores = isoles;
    return r;
}


ResultatImport ConvertirPositions(const std::vector<uint32_t>& positions, int points) {
    const size_t voulu = static_cast<size_t>(std::clamp(points, 1, PointsImportMax));
    ResultatImport r;
    r.PositionsDisponibles = positions.size();
    for (uint32_t i : Eclaircir(positions, voulu))
        r.Points.push_back({static_cast<uint8_t>(XDe(i)), static_cast<uint8_t>(YDe(i)),
                            static_cast<uint8_t>(ZDe(i))});
    return r;
}

} // namespace zonaplot
