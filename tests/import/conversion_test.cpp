// From a model to scene points: fitting into the cube, orientation and
// quarter turns, determinism, the count and the spread of the thinning,
// hidden faces.
#include "import/conversion.h"
#include "import/eclaircissement.h"
#include "import/importation.h"
#include "import/lecture_modele.h"
#include "import/topologie.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

namespace zonaplot {
namespace {

const std::filesystem::path Modeles = ZONAPLOT_MODELES;

std::set<std::tuple<int, int, int>> Ensemble(const std::vector<THoloObj>& points) {
    std::set<std::tuple<int, int, int>> e;
    for (const THoloObj& p : points)
        e.insert({p.X, p.Y, p.Z});
    return e;
}

void BornesCentrees(const std::vector<THoloObj>& points, int axeLong) {
    int mini[3] = {255, 255, 255}, maxi[3] = {0, 0, 0};
    for (const THoloObj& p : points) {
        const int c[3] = {p.X, p.Y, p.Z};
        for (int k = 0; k < 3; ++k) {
            mini[k] = std::min(mini[k], c[k]);
            maxi[k] = std::max(maxi[k], c[k]);
        }
    }
    EXPECT_EQ(mini[axeLong], 0);
    EXPECT_EQ(maxi[axeLong], 200);
    // Centred: the box's middle is the cube's (to the rounding of a position).
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(mini[k] + maxi[k], 200, 1) << "axe " << k;
}

// The trihedron: arms of 2 along +X, 1 along +Y, 0.5 along +Z from the
// origin. Where its origin and the tips of its arms land in the cube.
struct CasOrientation {
    const char* Nom;
    OptionsImport Options;
    std::tuple<int, int, int> Origine, BoutX, BoutY, BoutZ;
    int AxeLong;
};

OptionsImport Tours(int x, int y, int z, bool miroir = false) {
    OptionsImport o;
    o.QuartsDeTour = {x, y, z};
    o.MiroirZ = miroir;
    return o;
}

class Orientation : public ::testing::TestWithParam<CasOrientation> {};

TEST_P(Orientation, OrigineEtBoutsDesBras) {
    const CasOrientation& c = GetParam();
    for (const char* nom : {"triedre_binaire.ply", "triedre.xyz"}) {
        SCOPED_TRACE(nom);
        const ResultatImport r = ImporterModele3D(Modeles / nom, c.Options);
        // A cloud gives its vertices: 36 distinct positions, all kept.
        EXPECT_EQ(r.PositionsDisponibles, 36u);
        const auto points = Ensemble(r.Points);
        EXPECT_EQ(points.size(), 36u);
        EXPECT_TRUE(points.count(c.Origine));
        EXPECT_TRUE(points.count(c.BoutX));
        EXPECT_TRUE(points.count(c.BoutY));
        EXPECT_TRUE(points.count(c.BoutZ));
        BornesCentrees(r.Points, c.AxeLong);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Triedre, Orientation,
    ::testing::Values(
        // Front view: +X to the right, +Y up (row 0 is the top), +Z toward
        // the viewer (depth 0 is the nearest).
        CasOrientation{
            "Face", Tours(0, 0, 0), {0, 150, 125}, {200, 150, 125}, {0, 50, 125}, {0, 150, 75}, 0},
        CasOrientation{"QuartAutourDeZ",
                       Tours(0, 0, 1),
                       {150, 200, 125},
                       {150, 0, 125},
                       {50, 200, 125},
                       {150, 200, 75},
                       1},
        CasOrientation{"TroisQuartsAutourDeZ",
                       Tours(0, 0, -1),
                       {50, 0, 125},
                       {50, 200, 125},
                       {150, 0, 125},
                       {50, 0, 75},
                       1},
        CasOrientation{"QuartAutourDeY",
                       Tours(0, 1, 0),
                       {75, 150, 0},
                       {75, 150, 200},
                       {75, 50, 0},
                       {125, 150, 0},
                       2},
        CasOrientation{"QuartAutourDeX",
                       Tours(1, 0, 0),
                       {0, 75, 150},
                       {200, 75, 150},
                       {0, 75, 50},
                       {0, 125, 150},
                       0},
        CasOrientation{"TourComplet",
                       Tours(4, -4, 8),
                       {0, 150, 125},
                       {200, 150, 125},
                       {0, 50, 125},
                       {0, 150, 75},
                       0},
        CasOrientation{"MiroirZ",
                       Tours(0, 0, 0, true),
                       {0, 150, 75},
                       {200, 150, 75},
                       {0, 50, 75},
                       {0, 150, 125},
                       0}),
    [](const auto& info) { return std::string(info.param.Nom); });

TEST(Conversion, LeMaillageRemplitLeCubeEtEstCentre) {
    for (const char* nom : {"cube.obj", "sphere.stl"}) {
        SCOPED_TRACE(nom);
        const Modele3D modele = LireModele3D(Modeles / nom);
        // Every position the surface gives, before thinning.
        std::vector<THoloObj> toutes;
        for (uint32_t p : PositionsDuModele(modele, OptionsImport{}))
            toutes.push_back({static_cast<uint8_t>(XDe(p)), static_cast<uint8_t>(YDe(p)),
                              static_cast<uint8_t>(ZDe(p))});
        for (int axe = 0; axe < 3; ++axe)
            BornesCentrees(toutes, axe);
        // Thinned, the extremes may go, but not farther than the spacing.
        const ResultatImport r = ConvertirModele(modele, OptionsImport{});
        EXPECT_EQ(r.Points.size(), 2000u);
        const auto [mini, maxi] = std::minmax_element(
            r.Points.begin(), r.Points.end(), [](THoloObj a, THoloObj b) { return a.X < b.X; });
        EXPECT_LE(mini->X, 8);
        EXPECT_GE(maxi->X, 192);
    }
}

TEST(Conversion, MemeFichierMemesOptionsMemeScene) {
    OptionsImport o;
    o.Points = 777;
    o.QuartsDeTour = {1, 2, 3};
    o.FacesVisibles = true;
    const ResultatImport a = ImporterModele3D(Modeles / "sphere.stl", o);
    const ResultatImport b = ImporterModele3D(Modeles / "sphere.stl", o);
    EXPECT_EQ(a.Points, b.Points);
    EXPECT_EQ(a.PositionsDisponibles, b.PositionsDisponibles);
    // And the formats of one cube give one scene.
    const ResultatImport obj = ImporterModele3D(Modeles / "cube.obj", OptionsImport{});
    for (const char* nom : {"cube.off", "cube.glb", "cube.gltf"})
        EXPECT_EQ(ImporterModele3D(Modeles / nom, OptionsImport{}).Points, obj.Points) << nom;
}

// The count asked for, or all the model has; never two points at a position.
class Compte : public ::testing::TestWithParam<int> {};

TEST_P(Compte, DemandeOuMoinsSansDoublon) {
    OptionsImport o;
    o.Points = GetParam();
    const ResultatImport r = ImporterModele3D(Modeles / "sphere.stl", o);
    EXPECT_EQ(r.Points.size(),
              std::min<size_t>(static_cast<size_t>(GetParam()), r.PositionsDisponibles));
    EXPECT_EQ(Ensemble(r.Points).size(), r.Points.size());
}

INSTANTIATE_TEST_SUITE_P(Sphere, Compte, ::testing::Values(1, 2, 37, 500, 2000, 20000, 65535));

// Thinning keeps the spread: the kept points are about as far from each
// other as any dropped position is from the nearest kept one (no clusters,
// no holes).
TEST(Conversion, LEclaircissementGardeLEtendue) {
    const Modele3D sphere = LireModele3D(Modeles / "sphere.stl");
    const std::vector<uint32_t> toutes = PositionsDuModele(sphere, OptionsImport{});
    const std::vector<uint32_t> gardees = Eclaircir(toutes, 400);
    ASSERT_EQ(gardees.size(), 400u);
    const auto distance2 = [](uint32_t a, uint32_t b) {
        const int dx = XDe(a) - XDe(b), dy = YDe(a) - YDe(b), dz = ZDe(a) - ZDe(b);
        return dx * dx + dy * dy + dz * dz;
    };
    int ecartMin = INT32_MAX;
    for (size_t i = 0; i < gardees.size(); ++i)
        for (size_t j = i + 1; j < gardees.size(); ++j)
            ecartMin = std::min(ecartMin, distance2(gardees[i], gardees[j]));
    int trouMax = 0;
    for (uint32_t p : toutes) {
        int plusProche = INT32_MAX;
        for (uint32_t g : gardees)
            plusProche = std::min(plusProche, distance2(p, g));
        trouMax = std::max(trouMax, plusProche);
    }
    // 400 points on a sphere of radius 100: about 18 apart.
    EXPECT_GT(std::sqrt(ecartMin), 12.0);
    EXPECT_LT(std::sqrt(trouMax), 1.3 * std::sqrt(ecartMin));
}

TEST(Conversion, PointsConfondusDonnentLeCentre) {
    Modele3D m;
    for (int i = 0; i < 5; ++i)
        AjouterSommet(m, 3.5, -2, 1e30);
    const ResultatImport r = ConvertirModele(m, OptionsImport{});
    EXPECT_EQ(r.Points, (std::vector<THoloObj>{{100, 100, 100}}));
    // A mesh reduced to a point too.
    m.Triangles.push_back({0, 1, 2});
    EXPECT_EQ(ConvertirModele(m, OptionsImport{}).Points, (std::vector<THoloObj>{{100, 100, 100}}));
}

TEST(Conversion, CoordonneesExtremesSansDebordement) {
    Modele3D m;
    AjouterSommet(m, -1.7e308, 0, 0);
    AjouterSommet(m, 1.7e308, 0, 0);
    AjouterSommet(m, 0, 1e-300, 0);
    const ResultatImport r = ConvertirModele(m, OptionsImport{});
    EXPECT_EQ(Ensemble(r.Points), (std::set<std::tuple<int, int, int>>{
                                      {0, 100, 100}, {200, 100, 100}, {100, 100, 100}}));
}

// The cube seen from the front with hidden faces removed: only its front
// face, at depth 0, nearly every position of it.
TEST(FacesCachees, DuCubeNeResteQueLaFaceAvant) {
    OptionsImport o;
    o.FacesVisibles = true;
    for (const char* nom : {"cube.obj", "cube.stl"}) {
        SCOPED_TRACE(nom);
        const Modele3D cube = LireModele3D(Modeles / nom);
        const std::vector<uint32_t> visibles = PositionsDuModele(cube, o);
        // Random samples miss a few positions (about 2 %), which thinning
        // never notices.
        EXPECT_GT(visibles.size(), 201u * 201u * 97 / 100);
        EXPECT_LE(visibles.size(), 201u * 201u);
        for (uint32_t p : visibles)
            ASSERT_EQ(ZDe(p), 0);
        const ResultatImport r = ConvertirModele(cube, o);
        EXPECT_EQ(r.Points.size(), 2000u);
        // Without the option the back face is there too.
        const std::vector<uint32_t> toutes = PositionsDuModele(cube, OptionsImport{});
        EXPECT_TRUE(
            std::any_of(toutes.begin(), toutes.end(), [](uint32_t p) { return ZDe(p) == 200; }));
    }
    // Turned half a turn about Y, the back face comes to the front, where
    // the front one was.
    o.QuartsDeTour = {0, 2, 0};
    for (uint32_t p : PositionsDuModele(LireModele3D(Modeles / "cube.obj"), o))
        ASSERT_EQ(ZDe(p), 0);
}

// Two squares facing the viewer, the nearer covering the left half of the
// farther: the hidden half of the farther one goes, the rest stays.
TEST(FacesCachees, LaPartieMasqueeDisparait) {
    Modele3D m;
    const auto carre = [&](double x0, double x1, double z) {
        const auto base = static_cast<uint32_t>(m.Sommets.size());
        AjouterSommet(m, x0, -1, z);
        AjouterSommet(m, x1, -1, z);
        AjouterSommet(m, x1, 1, z);
        AjouterSommet(m, x0, 1, z);
        m.Triangles.push_back({base, base + 1, base + 2});
        m.Triangles.push_back({base, base + 2, base + 3});
    };
    carre(-1, 0, 1);  // near, left half
    carre(-1, 1, -1); // far, whole width
    OptionsImport o;
    o.FacesVisibles = true;
    const std::vector<uint32_t> visibles = PositionsDuModele(m, o);
    size_t loinDroite = 0;
    for (uint32_t p : visibles) {
        if (ZDe(p) == 200) {
            EXPECT_GT(XDe(p), 99) << "caché";
            ++loinDroite;
        } else {
            EXPECT_EQ(ZDe(p), 0);
        }
    }
    EXPECT_GT(loinDroite, 90u * 201u);
    // Mirrored, both squares face away: nothing is left.
    o.MiroirZ = true;
    EXPECT_TRUE(PositionsDuModele(m, o).empty());
}

// A closed mesh's faces turned any way: hidden faces go by the depth alone,
// so the sphere inside out, or with every other face turned over, shows
// its front half as the sphere itself does.
TEST(FacesCachees, UnMaillageFermeSeJugeALaProfondeurSeule) {
    const Modele3D sphere = LireModele3D(Modeles / "sphere.stl");
    Modele3D envers = sphere, melange = sphere;
    for (size_t t = 0; t < sphere.Triangles.size(); ++t) {
        std::swap(envers.Triangles[t][1], envers.Triangles[t][2]);
        if (t % 2 == 0) std::swap(melange.Triangles[t][1], melange.Triangles[t][2]);
    }
    OptionsImport o;
    o.FacesVisibles = true;
    const size_t devant = PositionsDuModele(sphere, o).size();
    for (const Modele3D* m : {&envers, &melange}) {
        SCOPED_TRACE(m == &envers ? "envers" : "melange");
        const std::vector<uint32_t> visibles = PositionsDuModele(*m, o);
        EXPECT_NEAR(static_cast<double>(visibles.size()), static_cast<double>(devant),
                    0.03 * static_cast<double>(devant));
        // The front half: nearer than the centre, to the rim's allowance.
        for (uint32_t p : visibles)
            ASSERT_LE(ZDe(p), 108);
    }
}

// Closed or not, and faces that agree or not: the STL's corners, one set
// per face, count as the places they share.
TEST(FacesCachees, TopologieDesMaillages) {
    struct Cas {
        const char* Nom;
        Modele3D Modele;
        bool Ferme;
        bool Incoherente;
    };
    Modele3D melange = LireModele3D(Modeles / "sphere.stl");
    std::swap(melange.Triangles[5][1], melange.Triangles[5][2]);
    Modele3D ouvert = LireModele3D(Modeles / "cube.obj");
    ouvert.Triangles.pop_back();
    Modele3D aucun;
    AjouterSommet(aucun, 0, 0, 0);
    const Cas table[] = {
        {"cube.obj", LireModele3D(Modeles / "cube.obj"), true, false},
        {"cube.stl", LireModele3D(Modeles / "cube.stl"), true, false},
        {"sphere.stl", LireModele3D(Modeles / "sphere.stl"), true, false},
        {"lettre_c.obj", LireModele3D(Modeles / "lettre_c.obj"), true, false},
        {"sphere_miroir.glb", LireModele3D(Modeles / "sphere_miroir.glb"), true, false},
        {"une face retournee", melange, true, true},
        {"un triangle en moins", ouvert, false, false},
        {"nuage", aucun, false, false},
    };
    for (const Cas& c : table) {
        SCOPED_TRACE(c.Nom);
        const TopologieMaillage t = AnalyserTopologie(c.Modele);
        EXPECT_EQ(t.Ferme, c.Ferme);
        EXPECT_EQ(t.OrientationIncoherente(), c.Incoherente);
    }
    // One face turned over disagrees with its three neighbours.
    EXPECT_EQ(AnalyserTopologie(melange).AretesIncoherentes, 3u);
}

// The sphere under a node that mirrors X: the same sphere, its faces still
// turned outward, so its front half stays with hidden faces removed.
TEST(FacesCachees, UnNoeudMiroirDuGltf) {
    OptionsImport o;
    o.FacesVisibles = true;
    const size_t droite = PositionsDuModele(LireModele3D(Modeles / "sphere.stl"), o).size();
    const std::vector<uint32_t> miroir =
        PositionsDuModele(LireModele3D(Modeles / "sphere_miroir.glb"), o);
    EXPECT_NEAR(static_cast<double>(miroir.size()), static_cast<double>(droite),
                0.03 * static_cast<double>(droite));
    for (uint32_t p : miroir)
        ASSERT_LE(ZDe(p), 108);
}

} // namespace
} // namespace zonaplot
