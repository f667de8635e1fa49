// Editing the scene in the real window: the views' mouse, the keys while no
// control has the focus, the selection panel and the delete button. Every
// case checks the pixels the views show on screen, not only the scene.
#include <QAction>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <cstdlib>

#include "outils_fenetres.h"
#include "ui/principal/barre_etat.h"
#include "ui/principal/vue_ortho.h"

namespace zonaplot {
// Points read as (X, Y, Z) in the failure messages.
static void PrintTo(const THoloObj& p, std::ostream* os) {
    *os << "(" << int(p.X) << ", " << int(p.Y) << ", " << int(p.Z) << ")";
}
} // namespace zonaplot

namespace zonaplot::ui::test {
namespace {

// 0x00BBGGRR, as the views hold their colours.
Couleur DepuisRgb(QRgb c) {
    return static_cast<Couleur>(qRed(c)) | static_cast<Couleur>(qGreen(c)) << 8 |
           static_cast<Couleur>(qBlue(c)) << 16;
}

class Edition : public FenetresTest {
public:
    void SetUp() override {
        FenetresTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        // Qt Test reaches a view with a move without button only when it
        // tracks the mouse; the views do so themselves.
        ASSERT_TRUE(f->ImageXY->hasMouseTracking());
        ASSERT_TRUE(f->ImageZY->hasMouseTracking());
    }

    const Scene& scene() const { return f->Modele().scene(); }
    TVueOrtho* Vue(zonaplot::Vue v) const { return v == zonaplot::Vue::XY ? f->ImageXY : f->ImageZY; }

    // The cursor comes over pixel `p` of the view with no button held.
    void Survoler(TVueOrtho* vue, QPoint p) {
        // Moving the cursor where it already is reports nothing.
        if (QCursor::pos() == vue->mapToGlobal(p)) QTest::mouseMove(vue, p + QPoint(1, 1));
        QTest::mouseMove(vue, p);
        const TPoint3D& c = scene().Curseur;
        ASSERT_EQ(vue == f->ImageXY ? c.X : c.Z, p.x());
        ASSERT_EQ(c.Y, p.y());
    }
    void Appuyer(TVueOrtho* vue, Qt::MouseButton bouton, QPoint p) {
        Survoler(vue, p);
        QTest::mousePress(vue, bouton, {}, p);
    }
    // A move with the button held goes to the pressed view, wherever it is.
    void Glisser(TVueOrtho* vue, QPoint p) { QTest::mouseMove(vue, p); }
    void Relacher(TVueOrtho* vue, Qt::MouseButton bouton, QPoint p) { QTest::mouseRelease(vue, bouton, {}, p); }
    void Cliquer(TVueOrtho* vue, Qt::MouseButton bouton, QPoint p) {
        Appuyer(vue, bouton, p);
        Relacher(vue, bouton, p);
    }
    void AjouterParClic(zonaplot::Vue v, int h, int y) { Cliquer(Vue(v), Qt::RightButton, {h, y}); }
    void Touche(Qt::Key touche, Qt::KeyboardModifiers mod = {}) { QTest::keyClick(f, touche, mod); }

    // What the view shows on screen once pending repaints are done.
    QImage Ecran(TVueOrtho* vue) {
        QCoreApplication::processEvents();
        const QPoint coin = vue->mapTo(f, QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(f->winId(), coin.x(), coin.y(), VueRaster::Cote, VueRaster::Cote)
            .toImage();
    }
    Couleur PixelEcran(TVueOrtho* vue, int x, int y) { return DepuisRgb(Ecran(vue).pixel(x, y)); }

    // Both views show exactly their rasters, and the rasters hold what the
    // scene says: black under every point, the mark around the selection.
    void VerifierVues() {
        for (zonaplot::Vue v : {zonaplot::Vue::XY, zonaplot::Vue::ZY}) {
            const QImage ecran = Ecran(Vue(v));
            const VueRaster& raster = f->Modele().editeur.vues().De(v);
            std::vector<Couleur> attendu(static_cast<size_t>(VueRaster::Cote) * VueRaster::Cote, Blanc);
            const auto ici = [&](int x, int y) -> Couleur& {
                return attendu[static_cast<size_t>(y) * VueRaster::Cote + static_cast<size_t>(x)];
            };
            if (scene().ASelection()) {
                const THoloObj& s = scene().Selection();
                const int h = v == zonaplot::Vue::XY ? s.X : s.Z;
                for (const auto& d : OffsetsMarque)
                    if (VueRaster::Contient(h + d.dx, s.Y + d.dy)) ici(h + d.dx, s.Y + d.dy) = Jaune;
            }
            for (const THoloObj& p : scene().Objets()) ici(v == zonaplot::Vue::XY ? p.X : p.Z, p.Y) = Noir;
            int ecarts = 0;
            for (int y = 0; y < VueRaster::Cote; ++y)
                for (int x = 0; x < VueRaster::Cote; ++x) {
                    const Couleur montre = DepuisRgb(ecran.pixel(x, y));
                    if (montre != raster.Pixel(x, y) || montre != ici(x, y)) {
                        if (++ecarts <= 3)
                            ADD_FAILURE() << (v == zonaplot::Vue::XY ? "ImageXY" : "ImageZY") << " (" << x << ", "
                                          << y << ") shows " << std::hex << montre << ", raster " << raster.Pixel(x, y)
                                          << ", expected " << ici(x, y);
                    }
                }
        }
    }

    void VerifierChamps(const char* x, const char* y, const char* z) {
        EXPECT_EQ(f->edSelX->text(), x);
        EXPECT_EQ(f->edSelY->text(), y);
        EXPECT_EQ(f->edSelZ->text(), z);
    }
    // Depth in metres with the start settings (Z size 0.5, Z position 1).
    QString Profondeur(const char* texte) const {
        return QString::fromLatin1(texte).replace(QLatin1Char('.'), QLatin1Char(f->Separateur()));
    }
    bool SelectionActive() const { return f->gbSelection->isEnabled() && f->sbSupprimer->isEnabled(); }
    bool CommandesScene() const {
        return f->btnCalculer->isEnabled() && f->miCalculer->isEnabled() && f->btnImprimer->isEnabled() &&
               f->miImprimer->isEnabled() && f->miEnregistrer->isEnabled() && f->miEnregistrerSous->isEnabled();
    }
    bool AucuneCommandeScene() const {
        return !f->btnCalculer->isEnabled() && !f->miCalculer->isEnabled() && !f->btnImprimer->isEnabled() &&
               !f->miImprimer->isEnabled() && !f->miEnregistrer->isEnabled() &&
               !f->miEnregistrerSous->isEnabled();
    }
    // "pt" for a single point.
    QString Legende(int n) const { return QStringLiteral("   Supprimer (%1 %2)").arg(n).arg(n == 1 ? "pt" : "pts"); }
};

// ---- Mouse ---------------------------------------------------------------

TEST_F(Edition, DeuxAppuisDroitsAuDepart) {
    ASSERT_FALSE(CommandesScene());
    Appuyer(f->ImageXY, Qt::RightButton, {50, 60});
    Relacher(f->ImageXY, Qt::RightButton, {50, 60});
    ASSERT_EQ(scene().NbObjets(), 1);
    EXPECT_EQ(scene().Objets()[0], (THoloObj{50, 60, 100})) << "Z from Dernier";
    EXPECT_EQ(scene().IndexSelection(), 0);
    VerifierChamps("-50", "-40", "0");
    EXPECT_EQ(f->edSelZf->text(), Profondeur("1.25"));
    EXPECT_EQ(f->sbSupprimer->text(), Legende(1));
    EXPECT_TRUE(SelectionActive());
    EXPECT_TRUE(CommandesScene());
    EXPECT_FALSE(f->btnMontrer->isEnabled() || f->miMontrer->isEnabled() || f->miEnregHolo->isEnabled());
    EXPECT_EQ(f->StatusBar->Texte(1), "-50");
    EXPECT_EQ(f->StatusBar->Texte(3), "-40");
    EXPECT_EQ(f->StatusBar->Texte(5), "0") << "the side view was not visited";
    EXPECT_EQ(PixelEcran(f->ImageXY, 50, 60), Noir);
    EXPECT_EQ(PixelEcran(f->ImageXY, 54, 60), Jaune);
    EXPECT_EQ(PixelEcran(f->ImageZY, 100, 60), Noir);
    EXPECT_EQ(PixelEcran(f->ImageZY, 100, 64), Jaune);
    VerifierVues();

    // The side view: X from Dernier, the front view's last point.
    Cliquer(f->ImageZY, Qt::RightButton, {30, 60});
    ASSERT_EQ(scene().NbObjets(), 2);
    EXPECT_EQ(scene().Objets()[1], (THoloObj{50, 60, 30}));
    EXPECT_EQ(scene().IndexSelection(), 1);
    VerifierChamps("-50", "-40", "-70");
    EXPECT_EQ(f->edSelZf->text(), Profondeur("1.075"));
    EXPECT_EQ(f->sbSupprimer->text(), Legende(2));
    EXPECT_EQ(f->StatusBar->Texte(5), "-70");
    EXPECT_EQ(PixelEcran(f->ImageZY, 100, 64), Blanc) << "the first point's mark is gone";
    EXPECT_EQ(PixelEcran(f->ImageZY, 30, 60), Noir);
    VerifierVues();
}

struct CasGlissement {
    const char* nom;
    zonaplot::Vue vue;
    QPoint depart;
    QPoint arrivee;
    THoloObj attendu;
    const char* curseur; // what the status bar shows for the horizontal axis
};

void PrintTo(const CasGlissement& cas, std::ostream* os) { *os << cas.nom; }

class GlissementDroit : public Edition, public ::testing::WithParamInterface<CasGlissement> {};

TEST_P(GlissementDroit, LeNouveauPointSuitLeCurseurDansLeCube) {
    const CasGlissement& cas = GetParam();
    TVueOrtho* vue = Vue(cas.vue);
    Appuyer(vue, Qt::RightButton, cas.depart);
    Glisser(vue, (cas.depart + cas.arrivee) / 2);
    Glisser(vue, cas.arrivee);
    Relacher(vue, Qt::RightButton, cas.arrivee);
    ASSERT_EQ(scene().NbObjets(), 1);
    EXPECT_EQ(scene().Selection(), cas.attendu);
    EXPECT_EQ(f->StatusBar->Texte(cas.vue == zonaplot::Vue::XY ? 1 : 5), cas.curseur);
    EXPECT_FALSE(scene().Glissement);
    VerifierVues();
    // The drag is over: a move without button leaves the point alone.
    Survoler(vue, {100, 100});
    EXPECT_EQ(scene().Selection(), cas.attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, GlissementDroit,
    ::testing::Values(CasGlissement{"DixADroite", zonaplot::Vue::XY, {50, 60}, {60, 60}, {60, 60, 100}, "-40"},
                      CasGlissement{"HorsDuBordGaucheEtBas", zonaplot::Vue::XY, {10, 190}, {-30, 250}, {0, 200, 100},
                                    "-130"},
                      CasGlissement{"HorsDuBordDroitEtHautDeCote", zonaplot::Vue::ZY, {150, 20}, {260, -5},
                                    {100, 0, 200}, "160"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Edition, AppuiGaucheSurLaMarqueSaisitLaSelection) {
    AjouterParClic(zonaplot::Vue::XY, 100, 100);
    AjouterParClic(zonaplot::Vue::XY, 104, 100);
    // A pick on the first point selects it; the second stays later in the list.
    Cliquer(f->ImageXY, Qt::LeftButton, {100, 100});
    ASSERT_EQ(scene().IndexSelection(), 0);
    // (102, 100) is yellow: a pick there would take the second point, which
    // lies within reach and is later in the list, but the mark grabs first.
    ASSERT_EQ(PixelEcran(f->ImageXY, 102, 100), Jaune);
    Appuyer(f->ImageXY, Qt::LeftButton, {102, 100});
    EXPECT_EQ(scene().IndexSelection(), 0);
    Glisser(f->ImageXY, {102, 105});
    Relacher(f->ImageXY, Qt::LeftButton, {102, 105});
    EXPECT_EQ(scene().IndexSelection(), 0);
    EXPECT_EQ(scene().Objets()[0], (THoloObj{100, 105, 100}));
    EXPECT_EQ(scene().Objets()[1], (THoloObj{104, 100, 100}));
    VerifierChamps("0", "5", "0");
    EXPECT_EQ(PixelEcran(f->ImageXY, 100, 100), Blanc);
    EXPECT_EQ(PixelEcran(f->ImageXY, 100, 105), Noir);
    VerifierVues();
}

TEST_F(Edition, AppuiPresDUnPointLeChoisitEtGardeLEcart) {
    AjouterParClic(zonaplot::Vue::XY, 50, 60);
    Touche(Qt::Key_Escape);
    ASSERT_FALSE(SelectionActive());
    // The middle button acts as the left one.
    for (Qt::MouseButton bouton : {Qt::LeftButton, Qt::MiddleButton}) {
        SCOPED_TRACE(bouton);
        const THoloObj avant = scene().Objets()[0];
        const QPoint appui(avant.X + 2, avant.Y - 2);
        Appuyer(f->ImageXY, bouton, appui);
        EXPECT_EQ(scene().IndexSelection(), 0);
        EXPECT_TRUE(SelectionActive());
        EXPECT_EQ(f->edSelX->text().toInt(), avant.X - 100);
        Glisser(f->ImageXY, appui + QPoint(10, 10));
        Relacher(f->ImageXY, bouton, appui + QPoint(10, 10));
        EXPECT_EQ(scene().Objets()[0], (THoloObj{uint8_t(avant.X + 10), uint8_t(avant.Y + 10), 100}));
        VerifierVues();
        Touche(Qt::Key_Escape);
    }
}

TEST_F(Edition, AppuiLoinDeTousLesPointsVideLaSelection) {
    AjouterParClic(zonaplot::Vue::XY, 50, 60);
    AjouterParClic(zonaplot::Vue::ZY, 120, 80);
    Cliquer(f->ImageZY, Qt::LeftButton, {124, 84});  // 4 pixels away on both axes
    EXPECT_EQ(scene().IndexSelection(), -1);
    EXPECT_FALSE(f->gbSelection->isEnabled());
    EXPECT_FALSE(f->sbSupprimer->isEnabled());
    VerifierChamps("", "", "");
    EXPECT_EQ(f->edSelZf->text(), "");
    EXPECT_TRUE(CommandesScene()) << "the points are still there";
    VerifierVues();
}

TEST_F(Edition, ApresUnChoixLeZDuPointSuivantVientDuCurseurDeCote) {
    AjouterParClic(zonaplot::Vue::XY, 50, 60);
    Survoler(f->ImageZY, {170, 30});
    Cliquer(f->ImageXY, Qt::LeftButton, {50, 60});
    ASSERT_EQ(scene().IndexSelection(), 0);
    AjouterParClic(zonaplot::Vue::XY, 10, 10);
    EXPECT_EQ(scene().Selection(), (THoloObj{10, 10, 170}));
}

// Through the window as the platform delivers them: Qt reports a move to the
// press position before the press, and the pressed view keeps the mouse
// until the release, wherever the cursor goes.
TEST_F(Edition, ParLaFenetreLeGlissementSuitLeCurseurHorsDeLaVue) {
    QWindow* w = f->windowHandle();
    const auto dans = [this](TVueOrtho* vue, QPoint p) { return vue->mapTo(f, p); };
    QTest::mouseMove(w, dans(f->ImageZY, {150, 150}));
    QTest::mousePress(w, Qt::RightButton, {}, dans(f->ImageXY, {50, 60}));
    EXPECT_EQ(scene().Selection(), (THoloObj{50, 60, 100})) << "the press acts where it happens";
    // Over the side view, then left of the front view and below it.
    QTest::mouseMove(w, dans(f->ImageZY, {40, 40}));
    EXPECT_EQ(scene().Selection().X, 200);
    EXPECT_EQ(f->StatusBar->Texte(5), "50") << "the side view gets no move while dragging";
    QTest::mouseMove(w, dans(f->ImageXY, {-20, 230}));
    QTest::mouseRelease(w, Qt::RightButton, {}, dans(f->ImageXY, {-20, 230}));
    EXPECT_FALSE(scene().Glissement) << "released outside the views";
    EXPECT_EQ(scene().Selection(), (THoloObj{0, 200, 100}));
    EXPECT_EQ(f->StatusBar->Texte(1), "-120");
    EXPECT_EQ(f->StatusBar->Texte(3), "130");
    QTest::mouseMove(w, dans(f->ImageXY, {100, 100}));
    EXPECT_EQ(scene().Selection(), (THoloObj{0, 200, 100}));
    VerifierVues();
}

TEST_F(Edition, AutresBoutonsSansEffet) {
    Cliquer(f->ImageXY, Qt::BackButton, {50, 60});
    EXPECT_EQ(scene().NbObjets(), 0);
    VerifierVues();
}

// ---- Focus order between the views and the selection fields ---------------

TEST_F(Edition, ValeurSaisieAppliqueeAvantUnAppuiDeCote) {
    AjouterParClic(zonaplot::Vue::XY, 50, 60);
    Saisir(f->edSelX, "20");
    // The side-view press adds a point with X from Dernier: the typed value
    // was applied first and set it.
    Cliquer(f->ImageZY, Qt::RightButton, {30, 40});
    EXPECT_EQ(scene().Objets()[0], (THoloObj{120, 60, 100}));
    EXPECT_EQ(scene().Objets()[1], (THoloObj{120, 40, 30}));
    EXPECT_TRUE(f->AucunControleActif());
    VerifierVues();
}

TEST_F(Edition, ValeurSaisieNonAppliqueeParUnAppuiDeFace) {
    AjouterParClic(zonaplot::Vue::XY, 50, 60);
    Saisir(f->edSelX, "20");
    Cliquer(f->ImageXY, Qt::RightButton, {150, 40});
    EXPECT_EQ(scene().Objets()[0], (THoloObj{50, 60, 100})) << "the typed value is lost";
    EXPECT_EQ(scene().Objets()[1], (THoloObj{150, 40, 100}));
    EXPECT_EQ(f->edSelX->text(), "50");
    EXPECT_TRUE(f->AucunControleActif());
    VerifierVues();
}

TEST_F(Edition, ValeurRefuseeSignaleeEtAppuiDeCoteArrete) {
    AjouterParClic(zonaplot::Vue::XY, 50, 60);
    Saisir(f->edSelX, "abc");
    Cliquer(f->ImageZY, Qt::RightButton, {30, 40});
    ASSERT_EQ(messagerie.erreurs.size(), 1);
    EXPECT_EQ(messagerie.erreurs[0], QString::fromUtf8("« abc » n'est pas une valeur entière correcte."));
    EXPECT_EQ(scene().NbObjets(), 1) << "the error ended the press";
    EXPECT_EQ(scene().Selection(), (THoloObj{50, 60, 100}));
    EXPECT_TRUE(f->AucunControleActif());
    VerifierVues();
    // In the front view the press acts first and rewrites the fields.
    messagerie.erreurs.clear();
    Saisir(f->edSelX, "abc");
    Cliquer(f->ImageXY, Qt::RightButton, {150, 40});
    EXPECT_TRUE(messagerie.erreurs.isEmpty());
    EXPECT_EQ(scene().NbObjets(), 2);
    VerifierVues();
}

TEST_F(Edition, UnGlissementDontLeRelachementSEstPerduSArreteAuMouvementSuivant) {
    // The release goes elsewhere, as when an error box opened by the press
    // takes it.
    Appuyer(f->ImageXY, Qt::RightButton, {50, 60});
    QTest::mouseRelease(f->plSaisieHolo, Qt::RightButton);
    ASSERT_TRUE(scene().Glissement);
    Survoler(f->ImageXY, {80, 80});
    EXPECT_FALSE(scene().Glissement);
    EXPECT_EQ(scene().Selection(), (THoloObj{50, 60, 100}));
    VerifierVues();
}

// ---- Keys ----------------------------------------------------------------

TEST_F(Edition, PlusEtMoinsDuPaveParcourentLesPoints) {
    // Nothing to cycle through yet.
    Touche(Qt::Key_Plus, Qt::KeypadModifier);
    Touche(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(scene().IndexSelection(), -1);
    EXPECT_FALSE(SelectionActive());

    AjouterParClic(zonaplot::Vue::XY, 20, 20);
    AjouterParClic(zonaplot::Vue::ZY, 60, 80);
    AjouterParClic(zonaplot::Vue::XY, 180, 150);
    struct Pas {
        Qt::Key touche;
        Qt::KeyboardModifiers mod;
        int32_t attendu;
    };
    const Pas suite[] = {
        {Qt::Key_Plus, Qt::KeypadModifier, 0},  // from the last to the first
        {Qt::Key_Minus, Qt::KeypadModifier, 2}, // from the first to the last
        {Qt::Key_Minus, Qt::KeypadModifier, 1},
        {Qt::Key_Plus, {}, 1},                  // the main keyboard's plus only repaints
        {Qt::Key_Minus, {}, 1},
        {Qt::Key_Escape, {}, -1},
        {Qt::Key_Escape, {}, -1},
        {Qt::Key_Plus, Qt::KeypadModifier, 0},  // no selection: the first
        {Qt::Key_Escape, {}, -1},
        {Qt::Key_Minus, Qt::KeypadModifier, 2}, // no selection: the last
    };
    for (const Pas& p : suite) {
        SCOPED_TRACE(QKeySequence(p.touche | p.mod).toString().toStdString());
        Touche(p.touche, p.mod);
        EXPECT_EQ(scene().IndexSelection(), p.attendu);
        EXPECT_EQ(SelectionActive(), p.attendu >= 0);
        if (p.attendu >= 0)
            EXPECT_EQ(f->edSelZ->text().toInt(), scene().Selection().Z - 100);
        else
            VerifierChamps("", "", "");
        VerifierVues();
    }
    // Dernier follows the selected point: from the last point (Z 60) to the
    // first (Z 100), and the next point added in the front view takes Z 100.
    ASSERT_EQ(scene().Dernier.Z, 60);
    Touche(Qt::Key_Plus, Qt::KeypadModifier);
    AjouterParClic(zonaplot::Vue::XY, 95, 95);
    EXPECT_EQ(scene().Selection(), (THoloObj{95, 95, 100}));
}

struct CasTouche {
    const char* nom;
    Qt::Key touche;
    THoloObj depart;
    THoloObj attendu;
    const char* champ; // objectName of the field that shows the change
    const char* texte;
};

void PrintTo(const CasTouche& cas, std::ostream* os) { *os << cas.nom; }

class TouchesDeplacement : public Edition, public ::testing::WithParamInterface<CasTouche> {};

// A second point shares the moved point's front and side pixels: whatever
// the key, the other point's pixels stay black.
TEST_P(TouchesDeplacement, DeplacentLePointSelectionneDUnPas) {
    const CasTouche& cas = GetParam();
    RemplacerPoints(*f, {cas.depart});
    AjouterPointSelectionne(*f, cas.depart);
    Touche(cas.touche);
    EXPECT_EQ(scene().Selection(), cas.attendu);
    EXPECT_EQ(scene().Objets()[0], cas.depart);
    EXPECT_EQ(Champ(cas.champ)->text(), cas.texte);
    EXPECT_EQ(PixelEcran(f->ImageXY, cas.depart.X, cas.depart.Y), Noir);
    EXPECT_EQ(PixelEcran(f->ImageZY, cas.depart.Z, cas.depart.Y), Noir);
    VerifierVues();
}

INSTANTIATE_TEST_SUITE_P(
    Cas, TouchesDeplacement,
    ::testing::Values(CasTouche{"Gauche", Qt::Key_Left, {50, 60, 10}, {49, 60, 10}, "edSelX", "-51"},
                      CasTouche{"DroiteALaLimite", Qt::Key_Right, {200, 60, 10}, {200, 60, 10}, "edSelX", "100"},
                      CasTouche{"Haut", Qt::Key_Up, {50, 37, 10}, {50, 36, 10}, "edSelY", "-64"},
                      CasTouche{"Bas", Qt::Key_Down, {50, 37, 10}, {50, 38, 10}, "edSelY", "-62"},
                      CasTouche{"PageHaut", Qt::Key_PageUp, {50, 60, 10}, {50, 60, 11}, "edSelZ", "-89"},
                      CasTouche{"PageBasALaLimite", Qt::Key_PageDown, {50, 60, 0}, {50, 60, 0}, "edSelZ",
                                "-100"},
                      // Any other key only paints the mark again, and writes no field.
                      CasTouche{"Debut", Qt::Key_Home, {50, 60, 10}, {50, 60, 10}, "edSelX", ""}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Edition, PageBasMontreLaProfondeurEtFixeDernier) {
    AjouterParClic(zonaplot::Vue::ZY, 1, 100);
    Touche(Qt::Key_PageDown);
    Touche(Qt::Key_PageDown);
    EXPECT_EQ(scene().Selection().Z, 0);
    EXPECT_EQ(f->edSelZf->text(), "1") << "the Z position";
    EXPECT_EQ(scene().Dernier.Z, 0);
    VerifierVues();
}

TEST_F(Edition, TouchesSansSelectionSansEffet) {
    AjouterParClic(zonaplot::Vue::XY, 50, 60);
    Touche(Qt::Key_Escape);
    for (Qt::Key t : {Qt::Key_Left, Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Delete, Qt::Key_Home})
        Touche(t);
    EXPECT_EQ(scene().NbObjets(), 1);
    EXPECT_EQ(scene().Objets()[0], (THoloObj{50, 60, 100}));
    VerifierVues();
}

TEST_F(Edition, TouchesIgnoreesPendantLaSaisie) {
    AjouterParClic(zonaplot::Vue::XY, 50, 60);
    QTest::mouseClick(f->edSelY, Qt::LeftButton);
    ASSERT_TRUE(f->edSelY->hasFocus());
    for (Qt::Key t : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Left, Qt::Key_Delete})
        QTest::keyClick(f->edSelY, t);
    QTest::keyClick(f->edSelY, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(f->edSelY, Qt::Key_Escape);  // the field's revert, not the window's
    EXPECT_EQ(scene().IndexSelection(), 0);
    EXPECT_EQ(scene().Objets()[0], (THoloObj{50, 60, 100}));
    EXPECT_TRUE(f->edSelY->hasFocus());
    VerifierVues();
}

// ---- Selection panel -----------------------------------------------------

struct CasSaisie {
    const char* nom;
    const char* champ;
    const char* texte;
    bool parEntree; // leave by Enter, else by clicking another field
    THoloObj attendu;
    const char* montre; // the field's text afterwards
    const char* profondeur;
    TPoint3D dernier;
};

void PrintTo(const CasSaisie& cas, std::ostream* os) { *os << cas.nom; }

class SaisieSelection : public Edition, public ::testing::WithParamInterface<CasSaisie> {};

TEST_P(SaisieSelection, BorneEtApplique) {
    const CasSaisie& cas = GetParam();
    AjouterParClic(zonaplot::Vue::XY, 50, 60);  // (50, 60, 100)
    // Another point on the same pixels: leaving them keeps them black.
    Cliquer(f->ImageXY, Qt::RightButton, {50, 60});
    QLineEdit* champ = Champ(cas.champ);
    Saisir(champ, cas.texte);
    if (cas.parEntree)
        Valider(champ);
    else
        QTest::mouseClick(champ == f->edDecalX ? f->edDecalY : f->edDecalX, Qt::LeftButton);
    EXPECT_EQ(champ->text(), cas.montre);
    EXPECT_EQ(scene().Selection(), cas.attendu);
    EXPECT_EQ(f->edSelZf->text(), Profondeur(cas.profondeur));
    EXPECT_EQ(scene().Dernier.X, cas.dernier.X);
    EXPECT_EQ(scene().Dernier.Z, cas.dernier.Z);
    EXPECT_TRUE(messagerie.erreurs.isEmpty());
    EXPECT_EQ(PixelEcran(f->ImageXY, 50, 60), Noir);
    EXPECT_EQ(PixelEcran(f->ImageZY, 100, 60), Noir);
    VerifierVues();
}

INSTANTIATE_TEST_SUITE_P(
    Cas, SaisieSelection,
    ::testing::Values(
        CasSaisie{"XAuDessusDe100", "edSelX", "150", true, {200, 60, 100}, "100", "1.25", {200, 0, 100}},
        CasSaisie{"ZSousMoins100", "edSelZ", "-150", false, {50, 60, 0}, "-100", "1", {50, 0, 0}},
        CasSaisie{"YDansLeCube", "edSelY", "5", true, {50, 105, 100}, "5", "1.25", {50, 0, 100}},
        CasSaisie{"YSousMoins100", "edSelY", "-101", false, {50, 0, 100}, "-100", "1.25", {50, 0, 100}},
        CasSaisie{"XInchange", "edSelX", "-50", true, {50, 60, 100}, "-50", "1.25", {50, 0, 100}}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Edition, SaisieQuiNEstPasUnEntierSignaleeSansRienChanger) {
    AjouterParClic(zonaplot::Vue::XY, 50, 60);
    for (const char* texte : {"abc", "", "2.5"}) {
        SCOPED_TRACE(texte);
        messagerie.erreurs.clear();
        Saisir(f->edSelY, texte);
        Valider(f->edSelY);
        ASSERT_EQ(messagerie.erreurs.size(), 1);
        EXPECT_EQ(messagerie.erreurs[0], QString::fromUtf8("« %1 » n'est pas une valeur entière correcte.").arg(texte));
        EXPECT_EQ(f->edSelY->text(), texte) << "the field keeps the text";
        EXPECT_EQ(scene().Selection(), (THoloObj{50, 60, 100}));
        EXPECT_EQ(PixelEcran(f->ImageXY, 54, 60), Jaune) << "the mark is still there";
        VerifierVues();
    }
}

// ---- Deletion ------------------------------------------------------------

struct CasSuppression {
    const char* nom;
    int32_t choisi;
    int32_t selectionApres;
    bool parTouche;
};

void PrintTo(const CasSuppression& cas, std::ostream* os) { *os << cas.nom; }

class Suppression : public Edition, public ::testing::WithParamInterface<CasSuppression> {};

TEST_P(Suppression, DUnPointParmiTrois) {
    const CasSuppression& cas = GetParam();
    const std::vector<THoloObj> points = {{20, 30, 40}, {120, 130, 140}, {180, 170, 160}};
    for (const THoloObj& p : points) AjouterPointSelectionne(*f, p);
    for (int i = 0; i <= cas.choisi; ++i) Touche(Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_EQ(scene().IndexSelection(), cas.choisi);
    if (cas.parTouche)
        Touche(Qt::Key_Delete);
    else
        QTest::mouseClick(f->sbSupprimer, Qt::LeftButton);
    ASSERT_EQ(scene().NbObjets(), 2);
    EXPECT_EQ(scene().IndexSelection(), cas.selectionApres);
    const THoloObj& parti = points[static_cast<size_t>(cas.choisi)];
    EXPECT_EQ(PixelEcran(f->ImageXY, parti.X, parti.Y), Blanc);
    EXPECT_EQ(PixelEcran(f->ImageZY, parti.Z, parti.Y), Blanc);
    const THoloObj& s = scene().Selection();
    EXPECT_EQ(f->edSelX->text().toInt(), s.X - 100);
    EXPECT_EQ(f->edSelZf->text(), QString::fromStdString(f->Modele().editeur.TexteProfondeurZ(s.Z)));
    EXPECT_EQ(f->sbSupprimer->text(), Legende(2));
    EXPECT_TRUE(SelectionActive());
    EXPECT_TRUE(CommandesScene());
    VerifierVues();
}

INSTANTIATE_TEST_SUITE_P(Cas, Suppression,
                         ::testing::Values(CasSuppression{"Premier", 0, 0, false},
                                           CasSuppression{"Milieu", 1, 0, false},
                                           CasSuppression{"Dernier", 2, 1, true}),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Edition, SuppressionDuSeulPoint) {
    AjouterParClic(zonaplot::Vue::XY, 50, 60);
    // An already computed hologram stays showable and savable.
    f->FixerCommandesHolo(true);
    // The field that has the focus is left by the deletion, with no point.
    QTest::mouseClick(f->edSelX, Qt::LeftButton);
    ASSERT_TRUE(f->edSelX->hasFocus());
    QTest::mouseClick(f->sbSupprimer, Qt::LeftButton);
    EXPECT_EQ(scene().NbObjets(), 0);
    EXPECT_EQ(scene().IndexSelection(), -1);
    EXPECT_FALSE(f->gbSelection->isEnabled());
    EXPECT_FALSE(f->sbSupprimer->isEnabled());
    VerifierChamps("", "", "");
    EXPECT_EQ(f->edSelZf->text(), "");
    EXPECT_EQ(f->sbSupprimer->text(), Legende(0));
    EXPECT_TRUE(AucuneCommandeScene());
    EXPECT_TRUE(f->btnMontrer->isEnabled() && f->miMontrer->isEnabled() && f->miEnregHolo->isEnabled());
    EXPECT_TRUE(f->AucunControleActif());
    EXPECT_TRUE(messagerie.erreurs.isEmpty());
    VerifierVues();
    // Nothing left to delete; the keys reach the window.
    Touche(Qt::Key_Delete);
    EXPECT_EQ(f->sbSupprimer->text(), Legende(0));
}

TEST_F(Edition, SuppressionDUnPointQuiPartageSesPixels) {
    AjouterParClic(zonaplot::Vue::XY, 50, 60);
    AjouterParClic(zonaplot::Vue::XY, 50, 60);
    QTest::mouseClick(f->sbSupprimer, Qt::LeftButton);
    ASSERT_EQ(scene().NbObjets(), 1);
    EXPECT_EQ(PixelEcran(f->ImageXY, 50, 60), Noir);
    EXPECT_EQ(PixelEcran(f->ImageZY, 100, 60), Noir);
    VerifierVues();
}

TEST_F(Edition, SuppressionAvecUnChampEnSaisieLAppliqueSurLesNouveauxTextes) {
    AjouterParClic(zonaplot::Vue::XY, 50, 60);
    AjouterParClic(zonaplot::Vue::XY, 150, 160);
    Saisir(f->edSelX, "77");
    QTest::mouseClick(f->sbSupprimer, Qt::LeftButton);
    // The typed value was overwritten by the remaining point's before the
    // field was left.
    ASSERT_EQ(scene().NbObjets(), 1);
    EXPECT_EQ(scene().Selection(), (THoloObj{50, 60, 100}));
    EXPECT_EQ(f->edSelX->text(), "-50");
    EXPECT_TRUE(f->AucunControleActif());
    VerifierVues();
}

} // namespace
} // namespace zonaplot::ui::test
namespace zonaplot::ui::test {
namespace {

TEST_F(Edition, LaLegendeDeSupprimerResteEntiereJusquA65535Points) {
    // Icon and caption are drawn whole when the button is as wide as its
    // size hint asks; it stays centred between the two views.
    const int centre = QRect(251, 33, 132, 45).center().x();  // as designed
    for (const int n : {0, 9999, 12345, 65535}) {
        std::vector<THoloObj> points(static_cast<size_t>(n), THoloObj{100, 100, 100});
        RemplacerPoints(*f, points);
        ASSERT_EQ(f->sbSupprimer->text(), Legende(n));
        EXPECT_LE(f->sbSupprimer->sizeHint().width(), f->sbSupprimer->width()) << n;
    }
    const QRect bouton = f->sbSupprimer->geometry();
    const QRect biseau = Controle("bvSupprimer")->geometry();
    EXPECT_LE(std::abs(bouton.center().x() - centre), 1);
    EXPECT_EQ(biseau.adjusted(2, 2, -2, -2), bouton) << "the bevel frames the button";
    EXPECT_GE(biseau.left(), 237) << "clear of the front view's tick";
    EXPECT_LE(biseau.right(), 400) << "clear of the side view's tick";
}

} // namespace
} // namespace zonaplot::ui::test
