// Stray points of a cloud: left out when far from every other point, never
// in a cloud without strays (lines, planes, separate clusters), and a model
// framed by its strays is told apart.
#include "import/conversion.h"
#include "import/eclaircissement.h"
#include "import/importation.h"
#include "import/points_isoles.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace zonaplot {
namespace {

const std::filesystem::path Modeles = ZONAPLOT_MODELES;

std::vector<Sommet3D> Sphere(int n, double rayon = 1, Sommet3D centre = {}) {
    std::vector<Sommet3D> p;
    const double pi = std::acos(-1.0);
    for (int i = 0; i < n; ++i) {
        const double z = 1 - (2.0 * i + 1) / n;
        const double r = std::sqrt(1 - z * z);
        const double a = i * pi * (3 - std::sqrt(5.0));
        p.push_back({centre.X + rayon * r * std::cos(a), centre.Y + rayon * r * std::sin(a),
                     centre.Z + rayon * z});
    }
    return p;
}

std::vector<Sommet3D> Plus(std::vector<Sommet3D> a, const std::vector<Sommet3D>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct CasIsoles {
    const char* Nom;
    std::vector<Sommet3D> Points;
    // The places of the points that must go; every other one stays.
    std::vector<size_t> Isoles;
};

std::vector<Sommet3D> Grille(int n, double pas) {
    std::vector<Sommet3D> p;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            p.push_back({i * pas, j * pas, 0});
    return p;
}

std::vector<Sommet3D> Ligne(int n) {
    std::vector<Sommet3D> p;
    for (int i = 0; i < n; ++i)
        p.push_back({i * 0.1, 0, 0});
    return p;
}

class Isoles : public ::testing::TestWithParam<CasIsoles> {};

TEST_P(Isoles, SeulsLesPointsEcartesPartent) {
    const CasIsoles& c = GetParam();
    const std::vector<bool> isoles = PointsIsoles(c.Points);
    ASSERT_EQ(isoles.size(), c.Points.size());
    std::vector<size_t> partis;
    for (size_t i = 0; i < isoles.size(); ++i)
        if (isoles[i]) partis.push_back(i);
    EXPECT_EQ(partis, c.Isoles);
}

INSTANTIATE_TEST_SUITE_P(
    Nuages, Isoles,
    ::testing::Values(
        CasIsoles{"SphereSeule", Sphere(2000), {}},
        CasIsoles{"SphereEtUnPointACentRayons", Plus(Sphere(2000), {{100, 0, 0}}), {2000}},
        CasIsoles{"SphereEtTroisPointsEpars",
                  Plus(Sphere(2000), {{0, 0, 30}, {-12, 5, 0}, {3, -40, 2}}),
                  {2000, 2001, 2002}},
        CasIsoles{"UnCoupleEcarte", Plus(Sphere(2000), {{50, 50, 50}, {50.01, 50, 50}}),
                  {2000, 2001}},
        // Separate objects are not strays.
        CasIsoles{"DeuxAmas", Plus(Sphere(500), Sphere(500, 1, {40, 0, 0})), {}},
        CasIsoles{"Plan", Grille(40, 0.5), {}},
        CasIsoles{"PlanEtUnPointAuDessus", Plus(Grille(40, 0.5), {{10, 10, 60}}), {1600}},
        CasIsoles{"Ligne", Ligne(200), {}},
        // Denser here than there, as a scan near and far from the scanner.
        CasIsoles{"DensitesDiverses", Plus(Sphere(3000), Sphere(300, 1, {4, 0, 0})), {}},
        // Too few points to tell.
        CasIsoles{"QuinzePoints", Plus(Sphere(14), {{100, 0, 0}}), {}},
        CasIsoles{"TousConfondus", std::vector<Sommet3D>(100, Sommet3D{1, 2, 3}), {}}),
    [](const auto& info) { return std::string(info.param.Nom); });

TEST(PointsIsoles, UnModeleCadreParUnPointEcarteEstSignale) {
    const std::vector<Sommet3D> sphere = Sphere(2000);
    const std::vector<Sommet3D> avecEcart = Plus(sphere, {{100, 0, 0}});
    EXPECT_FALSE(ModeleRamasse(sphere));
    EXPECT_TRUE(ModeleRamasse(avecEcart));
    EXPECT_FALSE(ModeleRamasse(avecEcart, PointsIsoles(avecEcart)));
    // Flat or long models fill the cube along their largest side.
    EXPECT_FALSE(ModeleRamasse(Grille(40, 0.5)));
    EXPECT_FALSE(ModeleRamasse(Ligne(200)));
    // Two objects far apart do fill it.
    EXPECT_FALSE(ModeleRamasse(Plus(Sphere(500), Sphere(500, 1, {40, 0, 0}))));
    // Extreme coordinates do not overflow.
    EXPECT_TRUE(ModeleRamasse(Plus(sphere, {{1.7e308, 0, 0}, {-1.7e308, 0, 0}})));
}

// The fixture: a sphere of 600 points and one stray 100 radii away. By
// default the stray goes and the sphere fills the cube; kept, it shrinks the
// sphere to a few positions.
TEST(PointsIsoles, ImportDUnNuageAvecUnPointEcarte) {
    OptionsImport o;
    o.Points = PointsImportMax;
    ASSERT_TRUE(o.IgnorerPointsIsoles) << "on by default";
    const ResultatImport r = ImporterModele3D(Modeles / "nuage_isole.xyz", o);
    EXPECT_EQ(r.PointsIsolesIgnores, 1u);
    int mini = 255, maxi = 0;
    for (const THoloObj& p : r.Points) {
        mini = std::min<int>(mini, p.X);
        maxi = std::max<int>(maxi, p.X);
    }
    EXPECT_LE(mini, 1);
    EXPECT_GE(maxi, 199);
    EXPECT_GT(r.Points.size(), 550u);

    o.IgnorerPointsIsoles = false;
    const ResultatImport garde = ImporterModele3D(Modeles / "nuage_isole.xyz", o);
    EXPECT_EQ(garde.PointsIsolesIgnores, 0u);
    EXPECT_LT(garde.Points.size(), r.Points.size() / 5);

    // Meshes keep every vertex, whatever the option.
    Modele3D maillage;
    for (const Sommet3D& s : Plus(Sphere(30), {{100, 0, 0}}))
        AjouterSommet(maillage, s.X, s.Y, s.Z);
    for (uint32_t i = 0; i + 2 < 31; ++i)
        maillage.Triangles.push_back({i, i + 1, 30});
    uint64_t ignores = 99;
    const std::vector<uint32_t> positions = PositionsDuModele(maillage, OptionsImport{}, &ignores);
    EXPECT_EQ(ignores, 0u);
    EXPECT_TRUE(std::any_of(positions.begin(), positions.end(),
                            [](uint32_t p) { return XDe(p) == 200; }));
}

} // namespace
} // namespace zonaplot
