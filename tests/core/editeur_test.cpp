/*
 * Tests Editeur, the model behind a two-view point editor: mouse, key, field and document
 * operations go in, and a Changements record of what the window must update comes out. After most
 * steps VuesFideles redraws the front (XY) and side (ZY) rasters from the scene alone and compares
 * them pixel by pixel with the editor's views. This catches a stale yellow mark or a black point
 * erased from a pixel it shares. AppuyerSouris takes no coordinates, so a press uses the position
 * given by the last BougerSouris, and RelacherSouris ends a drag. Field texts show coordinates
 * minus 100.
 */
#include "core/editeur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/erreurs.h"

namespace zonaplot {
namespace {

using O = std::optional<std::string>;

// What the views must show for a scene: black where a point lies, yellow on
// the disc around the selected point where no point lies, white elsewhere.
VueRaster VueAttendue(const Scene& scene, Vue vue) {
    // The horizontal coordinate of a point: X in the front view, Z in the side view; Y is vertical
    // in both.
    const auto h = [vue](const THoloObj& p) { return vue == Vue::XY ? p.X : p.Z; };
    VueRaster r;
    if (scene.ASelection()) {
        const THoloObj& s = scene.Selection();
        // The mark is painted before the points, so a point inside the selected disc stays black
        // in the expected raster.
        for (const DecalageMarque& d : OffsetsMarque) r.FixerPixel(h(s) + d.dx, s.Y + d.dy, Jaune);
    }
    for (const THoloObj& p : scene.Objets()) r.FixerPixel(h(p), p.Y, Noir);
    return r;
}

testing::AssertionResult MemesPixels(const VueRaster& a, const VueRaster& b) {
    // Stops at the first differing pixel and reports both colours in hex.
    for (int y = 0; y < VueRaster::Cote; ++y)
        for (int x = 0; x < VueRaster::Cote; ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y))
                return testing::AssertionFailure() << "pixel (" << x << ", " << y << "): " << std::hex
                                                   << a.Pixel(x, y) << " au lieu de " << b.Pixel(x, y);
    return testing::AssertionSuccess();
}

testing::AssertionResult VuesFideles(const Editeur& ed) {
    for (Vue vue : {Vue::XY, Vue::ZY}) {
        auto r = MemesPixels(ed.vues().De(vue), VueAttendue(ed.scene(), vue));
        // Adds the name of the view at fault to the failure message.
        if (!r) return r << (vue == Vue::XY ? " dans ImageXY" : " dans ImageZY");
    }
    return testing::AssertionSuccess();
}

// For each field, nullopt means the field is left as it is, while an empty string means it is
// cleared.
void ExpectChamps(const TextesSelection& t, O x, O y, O z, O zf) {
    EXPECT_EQ(t.X, x);
    EXPECT_EQ(t.Y, y);
    EXPECT_EQ(t.Z, z);
    EXPECT_EQ(t.Zf, zf);
}

// The cleared-field value, distinct from nullopt in ExpectChamps.
const O vide = std::string();

class EditeurTest : public testing::Test {
protected:
    // The move comes first because the press acts where the cursor last was.
    Changements Appuyer(Vue vue, int x, int y, BoutonSouris bouton) {
        ed.BougerSouris(vue, x, y);
        return ed.AppuyerSouris(vue, bouton);
    }
    // A right click: adds a point and ends its drag at once.
    void Ajouter(Vue vue, int x, int y) {
        Appuyer(vue, x, y, BoutonSouris::Droit);
        ed.RelacherSouris();
    }
    // Scene read from a file, then the k-th point selected with keypad plus.
    void Charger(std::vector<THoloObj> points, int selection = -1) {
        ed.Remplacer(std::move(points));
        for (int i = 0; i <= selection; ++i) ed.AppuyerTouche(ToucheEditeur::PlusPave);
    }
    // at() makes a test fail by exception rather than read past the list.
    THoloObj Point(int i) const { return ed.scene().Objets().at(static_cast<size_t>(i)); }

    Editeur ed;
};

// --- Mouse -----------------------------------------------------------------

TEST_F(EditeurTest, DeuxAppuisDroitsAuDemarrage) {
    // The first point takes Z 100. Its fields read X 50 - 100 = -50, Y 60 - 100 = -40, Z 0, and
    // depth "1.25". Across these tests the depth text grows by 0.0025 per Z step: 1 at Z 0, 1.075
    // at Z 30, 1.3 at Z 120.
    Changements ch = Appuyer(Vue::XY, 50, 60, BoutonSouris::Droit);
    EXPECT_EQ(Point(0), (THoloObj{50, 60, 100}));
    EXPECT_EQ(ed.scene().IndexSelection(), 0);
    ExpectChamps(ch.Champs, "-50", "-40", "0", "1.25");
    EXPECT_EQ(ch.Legende, "   Supprimer (1 pt)");
    EXPECT_EQ(ch.Commandes, true);
    EXPECT_EQ(ch.Selection, true);
    EXPECT_TRUE(ed.scene().Glissement);
    EXPECT_TRUE(VuesFideles(ed));
    ed.RelacherSouris();
    EXPECT_FALSE(ed.scene().Glissement);

    // A right press in the side view gives Z 30 from its horizontal position and takes X from
    // Dernier.X, which is 50 from the first press.
    ch = Appuyer(Vue::ZY, 30, 60, BoutonSouris::Droit);
    EXPECT_EQ(Point(1), (THoloObj{50, 60, 30})); // X from Dernier.X
    EXPECT_EQ(ed.scene().IndexSelection(), 1);
    ExpectChamps(ch.Champs, "-50", "-40", "-70", "1.075");
    EXPECT_EQ(ch.Legende, "   Supprimer (2 pts)");
    EXPECT_EQ(ch.Commandes, std::nullopt); // a point was already selected
    EXPECT_EQ(ch.Selection, std::nullopt);
    // The first point's mark is gone; both points share the front pixel.
    EXPECT_EQ(ed.ImageZY().Pixel(102, 60), Blanc);
    EXPECT_EQ(ed.ImageXY().Pixel(50, 60), Noir);
    EXPECT_TRUE(VuesFideles(ed));
}

TEST_F(EditeurTest, AppuiDroitPuisDeplacementTraineLePoint) {
    Appuyer(Vue::XY, 50, 60, BoutonSouris::Droit);
    // A move while the right button is held drags the new point, and Dernier.X follows it.
    Changements ch = ed.BougerSouris(Vue::XY, 60, 60);
    ed.RelacherSouris();
    EXPECT_EQ(Point(0), (THoloObj{60, 60, 100}));
    EXPECT_EQ(ed.scene().Dernier.X, 60);
    ExpectChamps(ch.Champs, "-40", "-40", "0", "1.25");
    EXPECT_EQ(ch.CurseurX, "-40");
    // The old pixel must be repainted white, not left black.
    EXPECT_EQ(ed.ImageXY().Pixel(50, 60), Blanc);
    EXPECT_TRUE(VuesFideles(ed));
    // After the release, moves no longer drag.
    ch = ed.BougerSouris(Vue::XY, 80, 80);
    EXPECT_EQ(Point(0), (THoloObj{60, 60, 100}));
    // Vues is false because a move with no drag repaints nothing, though the status bar still
    // updates.
    EXPECT_FALSE(ch.Vues);
    EXPECT_EQ(ch.CurseurY, "-20");
}

TEST_F(EditeurTest, GlissementBorneAuxBordsDeLaVue) {
    struct Cas {
        Vue vue;
        int x0, y0, x1, y1;
        THoloObj attendu;
        O panneauH, panneauY;
    } const cas[] = {
        {Vue::XY, 10, 100, -30, 100, {0, 100, 100}, "-130", "0"},
        {Vue::XY, 100, 190, 100, 250, {100, 200, 100}, "0", "150"},
        {Vue::ZY, 190, 100, 260, -20, {100, 0, 200}, "160", "-120"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1);
        // A fresh editor for each case, so no point or selection carries over.
        ed = Editeur{};
        Appuyer(c.vue, c.x0, c.y0, BoutonSouris::Droit);
        Changements ch = ed.BougerSouris(c.vue, c.x1, c.y1);
        ed.RelacherSouris();
        EXPECT_EQ(Point(0), c.attendu);
        // The status bar shows the position as it is, outside the view too.
        EXPECT_EQ(c.vue == Vue::XY ? ch.CurseurX : ch.CurseurZ, c.panneauH);
        EXPECT_EQ(ch.CurseurY, c.panneauY);
        EXPECT_TRUE(VuesFideles(ed));
    }
}

TEST_F(EditeurTest, AppuiGaucheSurLaMarqueSaisitLaSelection) {
    // B lies within the pick square of the press, but the press is on A's
    // yellow mark: A is grabbed, B is not picked.
    Charger({{100, 100, 100}, {105, 100, 40}}, 0);
    // The press is 3 pixels right of A, within A's mark, so the offset from A to the cursor is (3,
    // 0, 0). Vues is false and the fields are nullopt because nothing visible changes.
    Changements ch = Appuyer(Vue::XY, 103, 100, BoutonSouris::Gauche);
    EXPECT_EQ(ed.scene().IndexSelection(), 0);
    EXPECT_TRUE(ed.scene().Glissement);
    EXPECT_EQ(ed.scene().Decalage, (TPoint3D{3, 0, 0}));
    EXPECT_FALSE(ch.Vues);
    EXPECT_EQ(ch.Selection, std::nullopt);
    ExpectChamps(ch.Champs, std::nullopt, std::nullopt, std::nullopt, std::nullopt);

    // The point follows the cursor minus the offset: (103 - 3, 105 - 0) = (100, 105).
    ed.BougerSouris(Vue::XY, 103, 105);
    ed.RelacherSouris();
    EXPECT_EQ(Point(0), (THoloObj{100, 105, 100}));
    EXPECT_EQ(Point(1), (THoloObj{105, 100, 40}));
    EXPECT_TRUE(VuesFideles(ed));

    // The same in the side view, with the middle button.
    ch = Appuyer(Vue::ZY, 98, 103, BoutonSouris::Milieu);
    // In the side view the Y and Z offsets come from the press: 103 - 105 = -2 and 98 - 100 = -2.
    // X keeps 3, from Dernier.X 103 minus the point's X 100.
    EXPECT_EQ(ed.scene().Decalage, (TPoint3D{3, -2, -2}));
    ed.BougerSouris(Vue::ZY, 108, 113);
    ed.RelacherSouris();
    // The cursor (Z 108, Y 113) minus the offset gives Z 110 and Y 115, while X stays 100.
    EXPECT_EQ(Point(0), (THoloObj{100, 115, 110}));
    EXPECT_TRUE(VuesFideles(ed));
}

TEST_F(EditeurTest, AppuiGaucheChoisitEtGardeLeDecalage) {
    Charger({{50, 50, 100}, {120, 80, 30}});
    ed.BougerSouris(Vue::ZY, 170, 80); // Curseur.Z = 170
    // (122, 81) lies near B at (120, 80), so B is picked. The Z offset is the side cursor 170
    // minus B's Z 30, which is 140.
    Changements ch = Appuyer(Vue::XY, 122, 81, BoutonSouris::Gauche);
    EXPECT_EQ(ed.scene().IndexSelection(), 1);
    EXPECT_EQ(ch.Selection, true);
    ExpectChamps(ch.Champs, "20", "-20", "-70", "1.075");
    EXPECT_TRUE(ed.scene().Glissement);
    EXPECT_EQ(ed.scene().Decalage, (TPoint3D{2, 1, 140}));
    // The cursor's X and Z, not the point's.
    EXPECT_EQ(ed.scene().Dernier.X, 122);
    EXPECT_EQ(ed.scene().Dernier.Z, 170);
    EXPECT_TRUE(VuesFideles(ed));

    ed.BougerSouris(Vue::XY, 132, 91);
    ed.RelacherSouris();
    // (132 - 2, 91 - 1) = (130, 90); Z is untouched by a front-view drag.
    EXPECT_EQ(Point(1), (THoloObj{130, 90, 30}));
    EXPECT_TRUE(VuesFideles(ed));

    // The next point added in the front view takes Z from the side cursor.
    Ajouter(Vue::XY, 10, 10);
    EXPECT_EQ(Point(2), (THoloObj{10, 10, 170}));
    EXPECT_TRUE(VuesFideles(ed));
}

TEST_F(EditeurTest, AppuiGaucheLoinDeToutEffaceLaSelection) {
    Ajouter(Vue::XY, 50, 50);
    // The press is far from the point and from its mark, so the selection is cleared and the
    // fields emptied.
    Changements ch = Appuyer(Vue::XY, 150, 150, BoutonSouris::Gauche);
    EXPECT_EQ(ed.scene().IndexSelection(), -1);
    EXPECT_EQ(ch.Selection, false);
    ExpectChamps(ch.Champs, vide, vide, vide, vide);
    EXPECT_FALSE(ed.scene().Glissement); // a press that picks nothing grabs nothing
    EXPECT_TRUE(VuesFideles(ed));        // no mark left
}

TEST_F(EditeurTest, EchapPendantUnGlissementArreteLeDeplacement) {
    Appuyer(Vue::XY, 50, 50, BoutonSouris::Droit);
    ed.AppuyerTouche(ToucheEditeur::Echap);
    // Glissement stays set until the release, but moves drag nothing.
    EXPECT_TRUE(ed.scene().Glissement);
    // Escape cleared the selection, so this move finds no point to drag.
    Changements ch = ed.BougerSouris(Vue::XY, 60, 60);
    EXPECT_EQ(Point(0), (THoloObj{50, 50, 100}));
    EXPECT_FALSE(ch.Vues);
    // A point selected with the keyboard meanwhile is dragged by the next move.
    ed.AppuyerTouche(ToucheEditeur::PlusPave);
    // With point 0 selected again, the move sets it to the cursor, since the right press that
    // began the drag left a zero offset.
    ed.BougerSouris(Vue::XY, 70, 60);
    EXPECT_EQ(Point(0), (THoloObj{70, 60, 100}));
    EXPECT_TRUE(VuesFideles(ed));
}

TEST_F(EditeurTest, GlisserSurUnPixelPartageLeLaisseNoir) {
    Charger({{60, 60, 60}, {60, 60, 120}}, 1);
    // Both points share pixel (60, 60) in XY, and the later one in the list is picked.
    Appuyer(Vue::XY, 60, 60, BoutonSouris::Gauche); // picks the later one
    ed.BougerSouris(Vue::XY, 70, 60);
    ed.RelacherSouris();
    EXPECT_EQ(Point(1), (THoloObj{70, 60, 120}));
    // The other point still lies there, so moving one away must leave the pixel black.
    EXPECT_EQ(ed.ImageXY().Pixel(60, 60), Noir);
    EXPECT_TRUE(VuesFideles(ed));
}

// --- Keyboard ----------------------------------------------------------------

TEST_F(EditeurTest, PaveNumeriqueParcourtLaListeEnBoucle) {
    // Three points, to check wrap-around both ways, including from no selection.
    const std::vector<THoloObj> points{{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    struct Cas {
        int depart;
        ToucheEditeur touche;
        int attendu;
    } const cas[] = {
        {-1, ToucheEditeur::PlusPave, 0},  {-1, ToucheEditeur::MoinsPave, 2},
        {2, ToucheEditeur::PlusPave, 0},   {0, ToucheEditeur::MoinsPave, 2},
        {1, ToucheEditeur::PlusPave, 2},   {1, ToucheEditeur::MoinsPave, 0},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.depart << " -> " << c.attendu);
        Charger(points, c.depart);
        Changements ch = ed.AppuyerTouche(c.touche);
        EXPECT_EQ(ed.scene().IndexSelection(), c.attendu);
        const THoloObj p = points[static_cast<size_t>(c.attendu)];
        // Selecting by key copies the point's X and Z into Dernier.
        EXPECT_EQ(ed.scene().Dernier.X, p.X);
        EXPECT_EQ(ed.scene().Dernier.Z, p.Z);
        EXPECT_EQ(ch.Selection, true);
        ExpectChamps(ch.Champs, std::to_string(p.X - 100), std::to_string(p.Y - 100),
                     std::to_string(p.Z - 100), ed.TexteProfondeurZ(p.Z));
        EXPECT_TRUE(VuesFideles(ed));
    }
    // Dernier then supplies the Z of a point added in the front view.
    Ajouter(Vue::XY, 5, 5);
    // The last case selected point 0, whose Z 30 is now in Dernier, so the added point takes Z 30.
    EXPECT_EQ(Point(3), (THoloObj{5, 5, 30}));
}

TEST_F(EditeurTest, ToucheSansEffetSurUneListeVideOuSansSelection) {
    // With an empty list, every key reports no repaint and no selection change.
    for (ToucheEditeur t : {ToucheEditeur::PlusPave, ToucheEditeur::MoinsPave, ToucheEditeur::Suppr,
                            ToucheEditeur::Gauche, ToucheEditeur::PageHaut, ToucheEditeur::Autre}) {
        Changements ch = ed.AppuyerTouche(t);
        EXPECT_FALSE(ch.Vues);
        EXPECT_EQ(ch.Selection, std::nullopt);
        EXPECT_EQ(ed.scene().NbObjets(), 0);
    }
    Charger({{10, 10, 10}, {20, 20, 20}});
    // With points but no selection, delete and the moving keys do nothing. Keypad keys are left
    // out because they would select.
    for (ToucheEditeur t : {ToucheEditeur::Suppr, ToucheEditeur::Droite, ToucheEditeur::Bas,
                            ToucheEditeur::PageBas, ToucheEditeur::Autre}) {
        Changements ch = ed.AppuyerTouche(t);
        EXPECT_FALSE(ch.Vues);
        EXPECT_EQ(ed.scene().NbObjets(), 2);
        EXPECT_EQ(ed.scene().IndexSelection(), -1);
    }
    EXPECT_EQ(Point(0), (THoloObj{10, 10, 10}));
    EXPECT_EQ(Point(1), (THoloObj{20, 20, 20}));
}

TEST_F(EditeurTest, ToucheEchapEffaceLaSelection) {
    Ajouter(Vue::XY, 40, 40);
    // Escape with nothing selected still reports a cleared selection and empty fields, not
    // nullopt.
    for (int fois = 0; fois < 2; ++fois) {
        Changements ch = ed.AppuyerTouche(ToucheEditeur::Echap);
        EXPECT_EQ(ed.scene().IndexSelection(), -1);
        EXPECT_EQ(ch.Selection, false);
        ExpectChamps(ch.Champs, vide, vide, vide, vide);
        EXPECT_TRUE(VuesFideles(ed));
    }
}

// Each moving key on a selected point, with a second point that may share
// one of its pixels; the views must match the scene afterwards and the view
// that the key does not concern must not change at all.
TEST_F(EditeurTest, TouchesDeDeplacement) {
    // One case per key. depart is loaded at index 1 and selected, and autre sits at index 0. The
    // fields that change are given, others are nullopt, and the two flags say which view keeps
    // every pixel.
    struct Cas {
        const char* nom;
        THoloObj depart, autre;
        ToucheEditeur touche;
        THoloObj attendu;
        O x, y, z, zf;
        TPoint3D dernier; // X and Z only
        bool xyInchangee, zyInchangee;
    } const cas[] = {
        {"gauche, pixel avant partage", {100, 100, 50}, {100, 100, 150}, ToucheEditeur::Gauche,
         {99, 100, 50}, "-1", O{}, O{}, O{}, {99, 0, 50}, false, true},
        {"droite, seul sur son pixel", {100, 50, 50}, {0, 0, 0}, ToucheEditeur::Droite,
         {101, 50, 50}, "1", O{}, O{}, O{}, {101, 0, 50}, false, true},
        {"droite a 200", {200, 50, 50}, {0, 0, 0}, ToucheEditeur::Droite, {200, 50, 50}, "100", O{},
         O{}, O{}, {200, 0, 50}, true, true},
        {"haut a 37", {60, 37, 70}, {0, 0, 0}, ToucheEditeur::Haut, {60, 36, 70}, O{}, "-64", O{},
         O{}, {60, 0, 70}, false, false},
        {"bas, pixels partages", {60, 37, 70}, {60, 37, 70}, ToucheEditeur::Bas, {60, 38, 70}, O{},
         "-62", O{}, O{}, {60, 0, 70}, false, false},
        {"page bas a 0", {60, 60, 0}, {0, 0, 0}, ToucheEditeur::PageBas, {60, 60, 0}, O{}, O{},
         "-100", "1", {60, 0, 0}, true, true},
        {"page haut", {60, 60, 19}, {60, 60, 20}, ToucheEditeur::PageHaut, {60, 60, 20}, O{}, O{},
         "-80", "1.05", {60, 0, 20}, true, false},
        {"autre touche", {60, 60, 60}, {0, 0, 0}, ToucheEditeur::Autre, {60, 60, 60}, O{}, O{}, O{},
         O{}, {60, 0, 60}, true, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        Charger({c.autre, c.depart}, 1);
        // Copies taken before the key, so the flags below can check untouched views.
        const VueRaster xyAvant = ed.ImageXY();
        const VueRaster zyAvant = ed.ImageZY();
        Changements ch = ed.AppuyerTouche(c.touche);
        EXPECT_EQ(Point(1), c.attendu);
        EXPECT_EQ(Point(0), c.autre);
        ExpectChamps(ch.Champs, c.x, c.y, c.z, c.zf);
        EXPECT_EQ(ed.scene().Dernier.X, c.dernier.X);
        EXPECT_EQ(ed.scene().Dernier.Z, c.dernier.Z);
        EXPECT_EQ(ch.CurseurX, std::nullopt); // the keyboard leaves the status bar
        EXPECT_TRUE(VuesFideles(ed));
        EXPECT_EQ(static_cast<bool>(MemesPixels(ed.ImageXY(), xyAvant)), c.xyInchangee);
        EXPECT_EQ(static_cast<bool>(MemesPixels(ed.ImageZY(), zyAvant)), c.zyInchangee);
    }
}

// --- Selection panel ---------------------------------------------------------

class ChampsSelectionTest : public EditeurTest {
protected:
    // The point is picked with the XY cursor at (101, 101) after a side move to Z 150, so Dernier
    // holds X 101 and Z 150, unlike the point.
    void SetUp() override {
        // Picked with the cursor at X 101, Z 150: Dernier differs from the point.
        ed = Editeur{};
        Charger({{100, 100, 100}});
        ed.BougerSouris(Vue::ZY, 150, 101);
        Appuyer(Vue::XY, 101, 101, BoutonSouris::Gauche);
        ed.RelacherSouris();
    }
};

TEST_F(ChampsSelectionTest, ValeurTapeeRameneeDansLesBornes) {
    struct Cas {
        ChampSelection champ;
        const char* texte;
        THoloObj attendu;
        O x, y, z, zf;
        int dernierX, dernierZ;
    } const cas[] = {
        {ChampSelection::X, "150", {200, 100, 100}, "100", O{}, O{}, O{}, 200, 150},
        {ChampSelection::X, "-101", {0, 100, 100}, "-100", O{}, O{}, O{}, 0, 150},
        {ChampSelection::X, "0", {100, 100, 100}, O{}, O{}, O{}, O{}, 100, 150},
        {ChampSelection::Z, "-150", {100, 100, 0}, O{}, O{}, "-100", "1", 101, 0},
        {ChampSelection::Z, "+20", {100, 100, 120}, O{}, O{}, O{}, "1.3", 101, 120},
        {ChampSelection::Y, "5", {100, 105, 100}, O{}, O{}, O{}, O{}, 101, 150},
        {ChampSelection::Y, "100", {100, 200, 100}, O{}, O{}, O{}, O{}, 101, 150},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.texte);
        // Called by hand to restore the picked point before each case, since the fixture runs
        // SetUp only once per test.
        SetUp();
        Changements ch = ed.QuitterChamp(c.champ, c.texte);
        EXPECT_EQ(Point(0), c.attendu);
        ExpectChamps(ch.Champs, c.x, c.y, c.z, c.zf);
        EXPECT_EQ(ed.scene().Dernier.X, c.dernierX);
        EXPECT_EQ(ed.scene().Dernier.Z, c.dernierZ);
        EXPECT_TRUE(VuesFideles(ed));
    }
}

TEST_F(ChampsSelectionTest, TexteNonEntierRefuseSansRienChanger) {
    const VueRaster xyAvant = ed.ImageXY();
    const VueRaster zyAvant = ed.ImageZY();
    // Each text fails integer conversion, so every field must throw and leave the point, its mark
    // and both views as they were.
    for (const char* texte : {"", "abc", "1.5", "12a", "- 3"}) {
        for (ChampSelection champ : {ChampSelection::X, ChampSelection::Y, ChampSelection::Z}) {
            SCOPED_TRACE(texte);
            EXPECT_THROW(ed.QuitterChamp(champ, texte), ErreurConversion);
            EXPECT_EQ(Point(0), (THoloObj{100, 100, 100}));
            EXPECT_TRUE(MemesPixels(ed.ImageXY(), xyAvant)); // mark still shown
            EXPECT_TRUE(MemesPixels(ed.ImageZY(), zyAvant));
        }
    }
    // With no selection, leaving a field does nothing, whatever it holds.
    ed.AppuyerTouche(ToucheEditeur::Echap);
    // With no selection the text is never parsed, so even non-numeric text throws nothing.
    EXPECT_NO_THROW(ed.QuitterChamp(ChampSelection::X, "abc"));
}

TEST_F(EditeurTest, SuppressionDuPremierDuMilieuDuDernier) {
    const std::vector<THoloObj> points{{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    struct Cas {
        int supprime, selection;
    } const cas[] = {{0, 0}, {1, 0}, {2, 1}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.supprime);
        Charger(points, c.supprime);
        Changements ch = ed.Supprimer();
        std::vector<THoloObj> reste = points;
        reste.erase(reste.begin() + c.supprime);
        EXPECT_EQ(ed.scene().Objets(), reste);
        EXPECT_EQ(ed.scene().IndexSelection(), c.selection);
        const THoloObj s = reste[static_cast<size_t>(c.selection)];
        ExpectChamps(ch.Champs, std::to_string(s.X - 100), std::to_string(s.Y - 100),
                     std::to_string(s.Z - 100), ed.TexteProfondeurZ(s.Z));
        EXPECT_EQ(ch.Legende, "   Supprimer (2 pts)");
        // Selection and Commandes are nullopt because a point is still selected and the list is
        // not empty.
        EXPECT_EQ(ch.Selection, std::nullopt);
        EXPECT_EQ(ch.Commandes, std::nullopt);
        EXPECT_TRUE(VuesFideles(ed));
    }
}

TEST_F(EditeurTest, SuppressionDuSeulPoint) {
    Ajouter(Vue::XY, 0, 0);
    const TPoint3D dernier = ed.scene().Dernier;
    Changements ch = ed.AppuyerTouche(ToucheEditeur::Suppr);
    // Deleting the last point clears the selection, disables the commands, and leaves Dernier as
    // it was.
    EXPECT_EQ(ed.scene().NbObjets(), 0);
    EXPECT_EQ(ed.scene().IndexSelection(), -1);
    EXPECT_EQ(ch.Selection, false);
    EXPECT_EQ(ch.Commandes, false);
    ExpectChamps(ch.Champs, vide, vide, vide, vide);
    EXPECT_EQ(ch.Legende, "   Supprimer (0 pts)");
    EXPECT_EQ(ed.scene().Dernier, dernier);
    EXPECT_TRUE(MemesPixels(ed.ImageXY(), VueRaster{}));
    EXPECT_TRUE(MemesPixels(ed.ImageZY(), VueRaster{}));
    // Nothing left to delete.
    ch = ed.Supprimer();
    EXPECT_EQ(ch.Legende, std::nullopt);
}

TEST_F(EditeurTest, SuppressionDUnPointQuiPartageSesPixels) {
    // Two identical points: deleting the selected one must leave its pixels black in both views.
    Charger({{50, 50, 50}, {50, 50, 50}}, 1);
    ed.Supprimer();
    EXPECT_EQ(ed.ImageXY().Pixel(50, 50), Noir);
    EXPECT_EQ(ed.ImageZY().Pixel(50, 50), Noir);
    EXPECT_TRUE(VuesFideles(ed));
}

// --- Documents ----------------------------------------------------------------

TEST_F(EditeurTest, NouveauViderToutEtLesVues) {
    Ajouter(Vue::XY, 20, 20);
    Ajouter(Vue::ZY, 180, 20);
    // Nouveau empties the scene, the selection and both views, and disables the commands.
    Changements ch = ed.Nouveau();
    EXPECT_EQ(ed.scene().NbObjets(), 0);
    EXPECT_EQ(ed.scene().IndexSelection(), -1);
    EXPECT_EQ(ch.Commandes, false);
    EXPECT_EQ(ch.Selection, false);
    ExpectChamps(ch.Champs, vide, vide, vide, vide);
    EXPECT_EQ(ch.Legende, "   Supprimer (0 pts)");
    EXPECT_TRUE(MemesPixels(ed.ImageXY(), VueRaster{}));
    EXPECT_TRUE(MemesPixels(ed.ImageZY(), VueRaster{}));
    // After Nouveau a delete finds nothing, so it asks for no repaint.
    EXPECT_FALSE(ed.AppuyerTouche(ToucheEditeur::Suppr).Vues);
}

TEST_F(EditeurTest, RemplacerDessineLesPointsSansSelection) {
    Ajouter(Vue::XY, 20, 20);
    // Replacing the points drops the old point, its selection and its mark; nothing is selected
    // afterwards.
    Changements ch = ed.Remplacer({{0, 0, 0}, {200, 200, 200}, {100, 0, 7}});
    EXPECT_EQ(ed.scene().NbObjets(), 3);
    EXPECT_EQ(ed.scene().IndexSelection(), -1);
    EXPECT_EQ(ch.Commandes, true);
    EXPECT_EQ(ch.Selection, false);
    ExpectChamps(ch.Champs, vide, vide, vide, vide);
    EXPECT_EQ(ch.Legende, "   Supprimer (3 pts)");
    EXPECT_TRUE(VuesFideles(ed)); // old point and its mark gone

    // Even an empty list reports Commandes true, unlike Nouveau, which reports false.
    ch = ed.Remplacer({});
    EXPECT_EQ(ch.Legende, "   Supprimer (0 pts)");
    EXPECT_EQ(ch.Commandes, true);
    EXPECT_TRUE(MemesPixels(ed.ImageXY(), VueRaster{}));
}

// --- What a document would save -------------------------------------------------

// Every edit says whether the points changed, so that the window knows when
// the scene differs from its document; selecting, moving the cursor and
// steps that keep a point in place do not count.
TEST_F(EditeurTest, SeulsLesChangementsDePointsSontSignales) {
    struct Cas {
        const char* nom;
        int selection; // place selected before the operation
        std::function<Changements(Editeur&)> operation;
        bool points;
    };
    // Points is true only when the list differs afterwards. A press that picks, a drag back to the
    // same place, or a field left at the same value (X "0" is 100) changes nothing.
    const Cas cas[] = {
        {"move of the cursor", 0, [](Editeur& e) { return e.BougerSouris(Vue::XY, 30, 40); }, false},
        {"right press adds", 0, [](Editeur& e) { return e.AppuyerSouris(Vue::ZY, BoutonSouris::Droit); }, true},
        {"left press picks", 0, [](Editeur& e) {
             e.BougerSouris(Vue::XY, 200, 0);
             return e.AppuyerSouris(Vue::XY, BoutonSouris::Gauche);
         }, false},
        {"left press in the void", 0, [](Editeur& e) {
             e.BougerSouris(Vue::XY, 50, 50);
             return e.AppuyerSouris(Vue::XY, BoutonSouris::Gauche);
         }, false},
        {"drag that moves", 0, [](Editeur& e) {
             e.BougerSouris(Vue::XY, 100, 100);
             e.AppuyerSouris(Vue::XY, BoutonSouris::Gauche);
             return e.BougerSouris(Vue::XY, 101, 100);
         }, true},
        {"drag that keeps the place", 0, [](Editeur& e) {
             e.BougerSouris(Vue::XY, 100, 100);
             e.AppuyerSouris(Vue::XY, BoutonSouris::Gauche);
             return e.BougerSouris(Vue::XY, 100, 100);
         }, false},
        {"keypad plus", 0, [](Editeur& e) { return e.AppuyerTouche(ToucheEditeur::PlusPave); }, false},
        {"Esc", 0, [](Editeur& e) { return e.AppuyerTouche(ToucheEditeur::Echap); }, false},
        {"Home", 0, [](Editeur& e) { return e.AppuyerTouche(ToucheEditeur::Autre); }, false},
        {"arrow", 0, [](Editeur& e) { return e.AppuyerTouche(ToucheEditeur::Gauche); }, true},
        {"Page Up at the limit", 1, [](Editeur& e) { return e.AppuyerTouche(ToucheEditeur::PageHaut); }, false},
        {"field left with the same value", 0, [](Editeur& e) { return e.QuitterChamp(ChampSelection::X, "0"); }, false},
        {"field left with a new value", 0, [](Editeur& e) { return e.QuitterChamp(ChampSelection::Y, "7"); }, true},
        {"Delete", 0, [](Editeur& e) { return e.AppuyerTouche(ToucheEditeur::Suppr); }, true},
        {"Nouveau", 0, [](Editeur& e) { return e.Nouveau(); }, true},
        {"the same points read again", 0, [](Editeur& e) {
             // The same two points as loaded, so reading them again reports no change.
             return e.Remplacer({{100, 100, 100}, {200, 0, 200}});
         }, false},
        {"other points read", 0, [](Editeur& e) { return e.Remplacer({{1, 2, 3}}); }, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Two points, the second at the top of Z.
        ed = Editeur{};
        Charger({{100, 100, 100}, {200, 0, 200}}, c.selection);
        EXPECT_EQ(c.operation(ed).Points, c.points);
        // Ends any drag the operation began, although the next case starts from a fresh editor
        // anyway.
        ed.RelacherSouris();
    }
    // "Nouveau" on an empty scene changes no point.
    ed = Editeur{};
    EXPECT_FALSE(ed.Nouveau().Points);
}

// --- Depth in metres -------------------------------------------------------------

TEST(EditeurProfondeur, LitLesChampsAChaqueAffichage) {
    SaisieProfondeur saisie{"0,5", "1", ','};
    // The callback is read again at each display, so a later change to saisie affects the next
    // depth text.
    Editeur ed([&saisie] { return saisie; });
    ed.BougerSouris(Vue::XY, 100, 100);
    // The depth text uses the ',' separator from the entry, not a fixed '.'.
    EXPECT_EQ(ed.AppuyerSouris(Vue::XY, BoutonSouris::Droit).Champs.Zf, "1,25");
    // A depth field that does not hold a number: the depth shows empty and
    // the drag goes on to its end (mark repainted).
    saisie.TailleZ = "abc";
    Changements ch = ed.BougerSouris(Vue::XY, 110, 100);
    EXPECT_EQ(ch.Champs.Zf, "");
    EXPECT_EQ(ch.Champs.X, "10");
    // The point moved to (110, 100), and (112, 100) lies on its redrawn mark, so the drag went on
    // although the depth could not be read.
    EXPECT_EQ(ed.ImageXY().Pixel(112, 100), Jaune);
}

} // namespace
} // namespace zonaplot
