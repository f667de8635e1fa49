/*
 * Tests Scene, a list of points with a selection index where −1 means none. Adding a point selects
 * it, Remplacer and Vider clear the selection, and a deletion moves the selection to a neighbour.
 * Choisir picks a point within a square of Tolerance around a view position, and the later point
 * wins on overlap. Suivant and Precedent wrap around. The drag target is clamped to 0..200, and
 * free helpers handle steps, displayed values and the depth text.
 */
#include "core/scene.h"

#include <gtest/gtest.h>

using namespace zonaplot;

namespace {

// Remplacer leaves no point selected.
Scene SceneDe(std::initializer_list<THoloObj> points) {
    Scene s;
    s.Remplacer(points);
    return s;
}

TEST(Scene, EtatInitial) {
    Scene s;
    EXPECT_EQ(s.NbObjets(), 0);
    EXPECT_EQ(s.IndexSelection(), -1);
    EXPECT_FALSE(s.Glissement);
    EXPECT_EQ(Scene::Tolerance, 3);
    EXPECT_EQ(s.Curseur, (TPoint3D{100, 0, 100}));
    EXPECT_EQ(s.Decalage, (TPoint3D{0, 0, 0}));
    EXPECT_EQ(s.Dernier, (TPoint3D{100, 0, 100}));
}

TEST(Scene, AjouterSelectionneLeNouveauPoint) {
    Scene s;
    s.Ajouter({1, 2, 3});
    s.Ajouter({4, 5, 6});
    EXPECT_EQ(s.NbObjets(), 2);
    EXPECT_EQ(s.IndexSelection(), 1);
    EXPECT_EQ(s.Selection(), (THoloObj{4, 5, 6}));
}

TEST(Scene, ViderEtRemplacerOtentLaSelection) {
    Scene s = SceneDe({{1, 1, 1}, {2, 2, 2}});
    s.Selectionner(1);
    s.Remplacer({{9, 9, 9}});
    EXPECT_EQ(s.NbObjets(), 1);
    EXPECT_EQ(s.IndexSelection(), -1);
    s.Selectionner(0);
    s.Vider();
    EXPECT_EQ(s.NbObjets(), 0);
    EXPECT_EQ(s.IndexSelection(), -1);
}

struct CasSuppression {
    int nombre;
    int place;
    int selectionApres;
    std::vector<uint8_t> restants; // X of the remaining points
};

class Suppression : public testing::TestWithParam<CasSuppression> {};

// Point k has X = 10k. Deleting the first point selects the new first one, any other deletion
// selects the one before it, and deleting the last remaining point leaves no selection.
TEST_P(Suppression, SelectionneLeVoisin) {
    const CasSuppression& c = GetParam();
    Scene s;
    for (int k = 0; k < c.nombre; ++k) s.Ajouter({static_cast<uint8_t>(10 * k), 0, 0});
    s.Selectionner(c.place);
    s.SupprimerSelection();
    EXPECT_EQ(s.IndexSelection(), c.selectionApres);
    ASSERT_EQ(s.NbObjets(), static_cast<int>(c.restants.size()));
    for (size_t k = 0; k < c.restants.size(); ++k) EXPECT_EQ(s.Objets()[k].X, c.restants[k]);
}

INSTANTIATE_TEST_SUITE_P(Cas, Suppression,
                         testing::Values(CasSuppression{3, 0, 0, {10, 20}},
                                         CasSuppression{3, 1, 0, {0, 20}},
                                         CasSuppression{3, 2, 1, {0, 10}},
                                         CasSuppression{1, 0, -1, {}}));

TEST(Scene, ChoisirPrendLeDernierPointDuCarre) {
    // The earlier point lies exactly under the cursor; the later one wins.
    Scene s = SceneDe({{50, 50, 0}, {52, 48, 200}});
    EXPECT_EQ(s.Choisir(Vue::XY, 50, 50), 1);
    // Point 0 is 3 away on both axes, while point 1, at (52,48), is 5 away in X.
    EXPECT_EQ(s.Choisir(Vue::XY, 47, 47), 0);  // 3 away on both axes: still inside
    EXPECT_EQ(s.Choisir(Vue::XY, 46, 50), -1); // 4 away horizontally
    EXPECT_EQ(s.Choisir(Vue::XY, 50, 54), -1); // 4 away vertically from (50,50), 6 from the second
    // In the side view, the horizontal coordinate is Z: point 1 has Z = 200, and point 0 has Z =
    // 0.
    EXPECT_EQ(s.Choisir(Vue::ZY, 200, 50), 1); // the side view uses Z
    EXPECT_EQ(s.Choisir(Vue::ZY, 3, 47), 0);
    EXPECT_EQ(s.Choisir(Vue::ZY, 100, 50), -1);
}

TEST(Scene, SuivantEtPrecedentBouclent) {
    Scene s = SceneDe({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});
    EXPECT_EQ(s.Suivant(), 0);   // no selection: first
    EXPECT_EQ(s.Precedent(), 2); // no selection: last
    s.Selectionner(2);
    EXPECT_EQ(s.Suivant(), 0);
    s.Selectionner(0);
    EXPECT_EQ(s.Precedent(), 2);
    // Precedent returned 2 without selecting it: the selection is still 0, so the next point is 1.
    EXPECT_EQ(s.Suivant(), 1);
    Scene un = SceneDe({{5, 5, 5}});
    un.Selectionner(0);
    EXPECT_EQ(un.Suivant(), 0);
    EXPECT_EQ(un.Precedent(), 0);
}

TEST(Scene, PasEtValeursAffichees) {
    EXPECT_EQ(PasHaut(200), 200);
    // PasHaut gives 200 from both 199 and 200, and PasBas gives 0 from both 0 and 1.
    EXPECT_EQ(PasHaut(199), 200);
    EXPECT_EQ(PasBas(0), 0);
    EXPECT_EQ(PasBas(1), 0);
    // A displayed value is the stored one minus 100, clamped to 0..200; even INT_MIN clamps to 0.
    EXPECT_EQ(DepuisValeurAffichee(-100), 0);
    EXPECT_EQ(DepuisValeurAffichee(0), 100);
    EXPECT_EQ(DepuisValeurAffichee(250), 200);
    EXPECT_EQ(DepuisValeurAffichee(-2147483647 - 1), 0);
    EXPECT_EQ(ValeurAffichee(0), -100);
}

TEST(Scene, CibleDeGlissementBornee) {
    Scene s = SceneDe({{100, 100, 100}});
    s.Selectionner(0);
    s.Decalage = {20, 30, 40};
    s.Curseur = {-10, 0, 250};
    // The target is the cursor minus the offset, clamped to 0..200 on the view's two axes: X = −30
    // and Y = −30 give 0, while Z keeps the point's 100.
    EXPECT_EQ(s.CibleGlissement(Vue::XY), (THoloObj{0, 0, 100}));
    s.Curseur = {230, 260, 10};
    EXPECT_EQ(s.CibleGlissement(Vue::XY), (THoloObj{200, 200, 100}));
    EXPECT_EQ(s.CibleGlissement(Vue::ZY), (THoloObj{100, 200, 0}));
    s.Curseur = {0, 0, 240};
    s.Decalage = {0, 0, -10};
    // In the side view, Z comes from the cursor: 240 − (−10) = 250, clamped to 200.
    EXPECT_EQ(s.CibleGlissement(Vue::ZY).Z, 200);
}

TEST(Scene, SeulEnXYetZY) {
    Scene s = SceneDe({{10, 20, 30}, {10, 20, 99}, {5, 20, 30}});
    s.Selectionner(0);
    // SeulEnXY means no other point shares both X and Y; SeulEnZY, no other point shares both Z
    // and Y.
    EXPECT_FALSE(s.SeulEnXY()); // point 1 shares X and Y
    EXPECT_FALSE(s.SeulEnZY()); // point 2 shares Z and Y
    s.Selectionner(1);
    EXPECT_FALSE(s.SeulEnXY());
    EXPECT_TRUE(s.SeulEnZY());
    // Identical points are compared by place: a duplicate is "another point".
    Scene d = SceneDe({{1, 1, 1}, {1, 1, 1}});
    d.Selectionner(1);
    EXPECT_FALSE(d.SeulEnXY());
    Scene seul = SceneDe({{1, 1, 1}});
    seul.Selectionner(0);
    EXPECT_TRUE(seul.SeulEnXY());
    EXPECT_TRUE(seul.SeulEnZY());
}

TEST(Scene, ProfondeurEnMetres) {
    EXPECT_EQ(TexteProfondeur("0.5", "1", 0, '.'), "1");
    // The depth is PositionZ + z/200·TailleZ: 1 + 10·0.5/200 = 1.025, written without trailing
    // zeros and with the given separator.
    EXPECT_EQ(TexteProfondeur("0.5", "1", 10, '.'), "1.025");
    EXPECT_EQ(TexteProfondeur("0.5", "1", 100, '.'), "1.25");
    EXPECT_EQ(TexteProfondeur("0.5", "1", 200, '.'), "1.5");
    EXPECT_EQ(TexteProfondeur("0,5", "1", 100, ','), "1,25");
    EXPECT_THROW(TexteProfondeur("0.5", "x", 100, '.'), ErreurConversion);
}

} // namespace
