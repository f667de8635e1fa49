// Polygons cut into triangles: the triangles cover the polygon exactly
// (same area, every triangle inside it, the polygon's turning sense), for
// convex and concave polygons in any plane; and a concave face of a model
// file gives no point outside the face.
#include "import/conversion.h"
#include "import/eclaircissement.h"
#include "import/lecture_modele.h"
#include "import/triangulation.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace zonaplot {
namespace {

const std::filesystem::path Modeles = ZONAPLOT_MODELES;

struct Plan2 {
    double U, V;
};

// The letter C of the fixture: outer radius 1, inner 0.5, open over 90
// degrees about +X, counter-clockwise.
std::vector<Plan2> ContourC(int n = 24) {
    std::vector<Plan2> c;
    const double pi = std::acos(-1.0);
    for (int i = 0; i < n; ++i) {
        const double a = (45 + 270.0 * i / (n - 1)) * pi / 180;
        c.push_back({std::cos(a), std::sin(a)});
    }
    for (int i = n - 1; i >= 0; --i) {
        const double a = (45 + 270.0 * i / (n - 1)) * pi / 180;
        c.push_back({0.5 * std::cos(a), 0.5 * std::sin(a)});
    }
    return c;
}

double AireSignee(const std::vector<Plan2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Plan2& s = p[i];
        const Plan2& t = p[(i + 1) % p.size()];
        a += s.U * t.V - t.U * s.V;
    }
    return a / 2;
}

// Strictly inside, by the crossing count.
bool Dedans(const std::vector<Plan2>& p, Plan2 q) {
    bool dedans = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        if ((p[i].V > q.V) != (p[j].V > q.V) &&
            q.U < (p[j].U - p[i].U) * (q.V - p[i].V) / (p[j].V - p[i].V) + p[i].U)
            dedans = !dedans;
    }
    return dedans;
}

// How a flat polygon is put in space: the plane's two axes.
enum class Plan { XY, YZ, ZX, XYEnvers, Penche };

Sommet3D EnEspace(Plan2 p, Plan plan) {
    switch (plan) {
    case Plan::XY:
        return {p.U + 1e5, p.V - 3e5, 7};
    case Plan::YZ:
        return {-2, p.U, p.V};
    case Plan::ZX:
        return {p.V, 0.5, p.U};
    case Plan::XYEnvers:
        return {p.U, -p.V, 0}; // seen from +Z it turns the other way
    case Plan::Penche:
    default:
        return {p.U, 0.6 * p.V, 0.8 * p.V};
    }
}

struct CasPolygone {
    const char* Nom;
    std::vector<Plan2> Contour; // counter-clockwise
};

class Polygone : public ::testing::TestWithParam<CasPolygone> {};

TEST_P(Polygone, LesTrianglesCouvrentLePolygoneEtRienDAutre) {
    const std::vector<Plan2>& contour = GetParam().Contour;
    const double aire = AireSignee(contour);
    ASSERT_GT(aire, 0);
    for (Plan plan : {Plan::XY, Plan::YZ, Plan::ZX, Plan::XYEnvers, Plan::Penche}) {
        SCOPED_TRACE(static_cast<int>(plan));
        std::vector<Sommet3D> coins;
        for (Plan2 p : contour)
            coins.push_back(EnEspace(p, plan));
        const auto triangles = Trianguler(coins);
        EXPECT_LE(triangles.size(), contour.size() - 2);
        double somme = 0;
        for (const auto& t : triangles) {
            for (uint32_t i : t)
                ASSERT_LT(i, contour.size());
            const Plan2 a = contour[t[0]], b = contour[t[1]], c = contour[t[2]];
            const double at = ((b.U - a.U) * (c.V - a.V) - (c.U - a.U) * (b.V - a.V)) / 2;
            // Same turning sense as the polygon, and inside it.
            EXPECT_GE(at, 0);
            somme += at;
            if (at > 1e-12) {
                EXPECT_TRUE(Dedans(contour, {(a.U + b.U + c.U) / 3, (a.V + b.V + c.V) / 3}));
            }
        }
        EXPECT_NEAR(somme, aire, 1e-9 * std::max(1.0, aire));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formes, Polygone,
    ::testing::Values(
        CasPolygone{"Carre", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
        CasPolygone{"L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
        // The reflex corner first: a fan from it would still work, one from
        // the next corner would not.
        CasPolygone{"LDepuisLeCreux", {{1, 1}, {1, 2}, {0, 2}, {0, 0}, {2, 0}, {2, 1}}},
        CasPolygone{"C", ContourC()},
        CasPolygone{"CFin", ContourC(200)},
        CasPolygone{"Peigne",
                    {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1},
                     {1, 1}, {1, 3}, {0, 3}}},
        // Corners on a line and a corner given twice.
        CasPolygone{"PointsAlignesEtDoubles",
                    {{0, 0}, {1, 0}, {2, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}},
        CasPolygone{"Etoile",
                    {{0, -3}, {1, -1}, {3, 0}, {1, 1}, {0, 3}, {-1, 1}, {-3, 0}, {-1, -1}}}),
    [](const auto& info) { return std::string(info.param.Nom); });

TEST(Triangulation, CasLimites) {
    EXPECT_TRUE(Trianguler({}).empty());
    EXPECT_TRUE(Trianguler({{0, 0, 0}, {1, 0, 0}}).empty());
    EXPECT_EQ(Trianguler({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
              (std::vector<std::array<uint32_t, 3>>{{0, 1, 2}}));
    // On a line: nothing to cover, and no endless search for an ear.
    const auto ligne = Trianguler({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}});
    EXPECT_LE(ligne.size(), 3u);
    // A polygon that crosses itself (a bow tie) still gives n - 2 at most.
    EXPECT_LE(Trianguler({{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}).size(), 2u);
}

// Distance from (x, y) to the letter C of the fixture.
double HorsDuC(double x, double y) {
    const double pi = std::acos(-1.0);
    const double r = std::hypot(x, y);
    double d = 0;
    if (r < 0.5) d = 0.5 - r;
    if (r > 1) d = r - 1;
    const double angle = std::abs(std::atan2(y, x));
    if (angle < pi / 4) d = std::max(d, r * std::sin(pi / 4 - angle));
    return d;
}

// The C seen from the front: every position of its surface lies on the
// letter, none in its hollow or its opening.
TEST(Triangulation, LaLettreCNeRemplitNiSonCreuxNiSonOuverture) {
    const Modele3D c = LireModele3D(Modeles / "lettre_c.obj");
    // 2 faces of 48 corners and 48 sides of 4.
    EXPECT_EQ(c.Triangles.size(), 2u * 46 + 48u * 2);
    double mini[2] = {1e9, 1e9}, maxi[2] = {-1e9, -1e9};
    for (const Sommet3D& s : c.Sommets) {
        mini[0] = std::min(mini[0], s.X);
        maxi[0] = std::max(maxi[0], s.X);
        mini[1] = std::min(mini[1], s.Y);
        maxi[1] = std::max(maxi[1], s.Y);
    }
    const double cx = (mini[0] + maxi[0]) / 2, cy = (mini[1] + maxi[1]) / 2;
    const double echelle = std::max(maxi[0] - mini[0], maxi[1] - mini[1]) / 200;
    const std::vector<uint32_t> positions = PositionsDuModele(c, OptionsImport{});
    ASSERT_GT(positions.size(), 10000u);
    size_t dehors = 0;
    for (uint32_t p : positions) {
        const double x = cx + (XDe(p) - 100) * echelle;
        const double y = cy - (YDe(p) - 100) * echelle;
        // The rounding to a position, and the inner arc's chords that cut a
        // little into the hollow.
        if (HorsDuC(x, y) > 1.5 * echelle) ++dehors;
    }
    EXPECT_EQ(dehors, 0u);
}

} // namespace
} // namespace zonaplot
