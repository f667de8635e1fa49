// "Zoom des vues": at x2 to x4 the mouse still acts in cube positions, each
// cube position shows as a square of the zoom's size, the window grows with
// the views, and going back to x1 gives back every designed place.
#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QGroupBox>
#include <QMenu>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <map>

#include "outils_fenetres.h"
#include "ui/principal/barre_etat.h"
#include "ui/principal/vue_ortho.h"

namespace zonaplot::ui::test {
namespace {

Couleur DepuisRgb(QRgb c) {
    return static_cast<Couleur>(qRed(c)) | static_cast<Couleur>(qGreen(c)) << 8 |
           static_cast<Couleur>(qBlue(c)) << 16;
}

class ZoomVues : public FenetresTest {
public:
    void SetUp() override {
        FenetresTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    }
    const Scene& scene() const { return f->Modele().scene(); }
    TVueOrtho* Vue(zonaplot::Vue v) const { return v == zonaplot::Vue::XY ? f->ImageXY : f->ImageZY; }

    // A right click at widget position `ecran` of the view, the cursor
    // brought there first as a user's hand would.
    void ClicDroit(TVueOrtho* vue, QPoint ecran) {
        if (QCursor::pos() == vue->mapToGlobal(ecran)) QTest::mouseMove(vue, ecran + QPoint(1, 1));
        QTest::mouseMove(vue, ecran);
        QTest::mousePress(vue, Qt::RightButton, {}, ecran);
        QTest::mouseRelease(vue, Qt::RightButton, {}, ecran);
    }
    // Every widget under the main window, by name, with its place.
    std::map<QString, QRect> Places() const {
        std::map<QString, QRect> places;
        for (QWidget* w : f->findChildren<QWidget*>())
            if (!w->objectName().isEmpty() && !w->isWindow()) places[w->objectName()] = w->geometry();
        return places;
    }
};

// ---- Mouse -----------------------------------------------------------------

struct CasClic {
    const char* nom;
    zonaplot::Vue vue;
    QPoint cube;  // the position clicked at x1
    int zoom;
    QPoint dansLeCarre;  // where in the cube position's square the click lands
};

void PrintTo(const CasClic& cas, std::ostream* os) { *os << cas.nom; }

class ClicsZoomes : public ZoomVues, public ::testing::WithParamInterface<CasClic> {};

TEST_P(ClicsZoomes, UnClicTombeSurLaMemePositionQuAX1) {
    const CasClic& cas = GetParam();
    // At x1: the point a right click adds there.
    ClicDroit(Vue(cas.vue), cas.cube);
    ASSERT_EQ(scene().NbObjets(), 1);
    const THoloObj aX1 = scene().Selection();
    const QString curseurX1 = f->StatusBar->Texte(1) + f->StatusBar->Texte(3) + f->StatusBar->Texte(5);
    f->miNouveau->trigger();
    ASSERT_EQ(scene().NbObjets(), 0);

    f->FixerZoomVues(cas.zoom);
    ASSERT_EQ(Vue(cas.vue)->width(), VueRaster::Cote * cas.zoom);
    ClicDroit(Vue(cas.vue), cas.cube * cas.zoom + cas.dansLeCarre);
    ASSERT_EQ(scene().NbObjets(), 1);
    EXPECT_EQ(scene().Selection(), aX1);
    EXPECT_EQ(f->StatusBar->Texte(1) + f->StatusBar->Texte(3) + f->StatusBar->Texte(5), curseurX1);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, ClicsZoomes,
    ::testing::Values(CasClic{"FaceX2CoinHautGauche", zonaplot::Vue::XY, {50, 60}, 2, {0, 0}},
                      CasClic{"FaceX2CoinBasDroit", zonaplot::Vue::XY, {50, 60}, 2, {1, 1}},
                      CasClic{"FaceX2PremiereColonne", zonaplot::Vue::XY, {0, 3}, 2, {1, 0}},
                      CasClic{"FaceX2DernierePosition", zonaplot::Vue::XY, {200, 200}, 2, {1, 1}},
                      CasClic{"CoteX2", zonaplot::Vue::ZY, {30, 140}, 2, {1, 0}},
                      CasClic{"FaceX3Milieu", zonaplot::Vue::XY, {100, 100}, 3, {1, 1}},
                      CasClic{"FaceX3CoinBasDroit", zonaplot::Vue::XY, {123, 7}, 3, {2, 2}},
                      CasClic{"CoteX3DernierePosition", zonaplot::Vue::ZY, {200, 200}, 3, {2, 2}},
                      CasClic{"CoteX3PremiereLigne", zonaplot::Vue::ZY, {2, 0}, 3, {0, 2}}));

// A drag goes by cube positions too, also past the view's edges.
TEST_F(ZoomVues, UnGlissementSuitLesPositionsDuCube) {
    struct Cas {
        int zoom;
        QPoint depart, arrivee;  // screen positions in the view
        THoloObj attendu;
    };
    for (const Cas& cas : {Cas{2, {100, 120}, {61, 39}, {30, 19, 100}}, Cas{3, {30, 30}, {-4, 700}, {0, 200, 100}},
                           Cas{2, {10, 10}, {405, -1}, {200, 0, 100}}}) {
        SCOPED_TRACE(cas.zoom);
        f->miNouveau->trigger();
        f->FixerZoomVues(cas.zoom);
        QTest::mouseMove(f->ImageXY, cas.depart);
        QTest::mousePress(f->ImageXY, Qt::RightButton, {}, cas.depart);
        QTest::mouseMove(f->ImageXY, (cas.depart + cas.arrivee) / 2);
        QTest::mouseMove(f->ImageXY, cas.arrivee);
        QTest::mouseRelease(f->ImageXY, Qt::RightButton, {}, cas.arrivee);
        ASSERT_EQ(scene().NbObjets(), 1);
        EXPECT_EQ(scene().Selection(), cas.attendu);
    }
}

// ---- What the views show -----------------------------------------------------

// Each screen pixel of a view shows the raster pixel whose square holds it,
// so a point is a black square of the zoom's size and its mark is scaled too;
// a key moves it by one cube position, that is by one square.
TEST_F(ZoomVues, UnPointEstUnCarreDeLaTailleDuZoom) {
    AjouterPointSelectionne(*f, {50, 60, 170});
    for (int zoom : {2, 3, 4}) {
        SCOPED_TRACE(zoom);
        f->FixerZoomVues(zoom);
        for (int pas = 0; pas < 2; ++pas) {
            const THoloObj p = scene().Selection();
            for (zonaplot::Vue v : {zonaplot::Vue::XY, zonaplot::Vue::ZY}) {
                QCoreApplication::processEvents();
                const QImage ecran = Vue(v)->grab().toImage();
                ASSERT_EQ(ecran.size(), QSize(VueRaster::Cote * zoom, VueRaster::Cote * zoom));
                const VueRaster& raster = f->Modele().editeur.vues().De(v);
                int ecarts = 0;
                for (int y = 0; y < ecran.height(); ++y)
                    for (int x = 0; x < ecran.width(); ++x)
                        if (DepuisRgb(ecran.pixel(x, y)) != raster.Pixel(x / zoom, y / zoom) && ++ecarts <= 3)
                            ADD_FAILURE() << "(" << x << ", " << y << ") shows " << std::hex << ecran.pixel(x, y);
                // The point's square, black, and the mark's pixels just around it.
                const int h = v == zonaplot::Vue::XY ? p.X : p.Z;
                int noirs = 0;
                for (int y = p.Y * zoom - 1; y <= (p.Y + 1) * zoom; ++y)
                    for (int x = h * zoom - 1; x <= (h + 1) * zoom; ++x) {
                        const bool dedans = x >= h * zoom && x < (h + 1) * zoom && y >= p.Y * zoom &&
                                            y < (p.Y + 1) * zoom;
                        EXPECT_EQ(DepuisRgb(ecran.pixel(x, y)), dedans ? Noir : Jaune) << x << ", " << y;
                        noirs += dedans;
                    }
                EXPECT_EQ(noirs, zoom * zoom);
            }
            f->LibererFocus();
            QTest::keyClick(f, Qt::Key_Right);
            QTest::keyClick(f, Qt::Key_PageUp);
            ASSERT_EQ(scene().Selection(), (THoloObj{uint8_t(p.X + 1), p.Y, uint8_t(p.Z + 1)}));
        }
    }
}

// On a screen that scales by 2, each raster pixel is a sharp square of
// 2 x zoom device pixels, never a single device pixel.
TEST_F(ZoomVues, AvecUnEcranAgrandiLesPointsRestentDesCarres) {
    AjouterPointSelectionne(*f, {50, 60, 170});
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        f->FixerZoomVues(zoom);
        const int cote = 2 * zoom;
        QImage ecran(VueRaster::Cote * cote, VueRaster::Cote * cote, QImage::Format_RGB32);
        ecran.setDevicePixelRatio(2);
        ecran.fill(Qt::red);
        f->ImageXY->render(&ecran);
        const VueRaster& raster = f->Modele().editeur.ImageXY();
        int ecarts = 0;
        for (int y = 0; y < ecran.height(); ++y)
            for (int x = 0; x < ecran.width(); ++x)
                if (DepuisRgb(ecran.pixel(x, y)) != raster.Pixel(x / cote, y / cote) && ++ecarts <= 3)
                    ADD_FAILURE() << "(" << x << ", " << y << ") shows " << std::hex << ecran.pixel(x, y);
        EXPECT_EQ(DepuisRgb(ecran.pixel(50 * cote, 60 * cote)), Noir);
        EXPECT_EQ(DepuisRgb(ecran.pixel(51 * cote - 1, 61 * cote - 1)), Noir);
    }
}

// ---- The window ------------------------------------------------------------

// The window grows by the views' growth, nothing in the views' panel leaves it
// or covers a view, and x1 gives back every place as designed.
TEST_F(ZoomVues, LaFenetreGranditAvecLesVuesEtRevientAX1) {
    const std::map<QString, QRect> x1 = Places();
    const QSize client1 = f->Client->size();
    const QSize fenetre1 = f->size();
    for (int zoom : {2, 3, 4, 1}) {
        SCOPED_TRACE(zoom);
        f->FixerZoomVues(zoom);
        QCoreApplication::processEvents();
        const int d = VueRaster::Cote * (zoom - 1);
        EXPECT_EQ(f->Client->size(), client1 + QSize(2 * d, d));
        EXPECT_EQ(f->size(), fenetre1 + QSize(2 * d, d));
        EXPECT_EQ(f->ImageZY->geometry().left() - f->ImageXY->geometry().right(),
                  x1.at("ImageZY").left() - x1.at("ImageXY").right());
        const QRect panneau(QPoint(0, 0), f->plSaisieHolo->size());
        for (QWidget* w : f->plSaisieHolo->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(panneau.contains(w->geometry())) << w->objectName().toStdString();
            for (TVueOrtho* vue : {f->ImageXY, f->ImageZY}) {
                if (w != vue && w->objectName() != "Shape1" && w->objectName() != "Shape3") {
                    EXPECT_FALSE(w->geometry().intersects(vue->geometry()))
                        << w->objectName().toStdString() << " over " << vue->objectName().toStdString();
                }
            }
        }
        // The settings panel keeps its layout, under the views.
        EXPECT_EQ(f->plReglages->geometry().top(), f->plSaisieHolo->geometry().bottom() + 1);
        EXPECT_EQ(f->gbEchelleZ->x() - f->gbCouleur->x(), x1.at("gbEchelleZ").x() - x1.at("gbCouleur").x());
        EXPECT_EQ(f->gbCouleur->x(), x1.at("gbCouleur").x() + d);
        EXPECT_LE(f->gbDecalImpr->geometry().right(), f->plReglages->width());
    }
    EXPECT_EQ(Places(), x1);
    EXPECT_EQ(f->size(), fenetre1);
}

// The menu's items are checked as the zoom goes; the keys and the items
// reach the command, and the zoom stays between x1 and x4.
TEST_F(ZoomVues, LeMenuEtLesTouches) {
    const auto coche = [this] {
        int z = 0;
        for (QAction* a : f->ZoomsVues->actions())
            if (a->isChecked()) z = z == 0 ? a->data().toInt() : -1;
        return z;
    };
    ASSERT_EQ(f->ZoomsVues->actions().size(), TVueOrtho::ZoomMax);
    EXPECT_EQ(coche(), 1);
    EXPECT_FALSE(f->miReduireVues->isEnabled());

    f->LibererFocus();
    struct Pas {
        std::function<void()> geste;
        int attendu;
    };
    const std::vector<Pas> pas = {
        {[&] { QTest::keyClick(f, Qt::Key_Plus, Qt::ControlModifier); }, 2},
        {[&] { QTest::keyClick(f, Qt::Key_Equal, Qt::ControlModifier); }, 3},
        {[&] { QTest::keyClick(f, Qt::Key_Plus, Qt::ControlModifier); }, 4},
        {[&] { QTest::keyClick(f, Qt::Key_Plus, Qt::ControlModifier); }, 4},
        {[&] { QTest::keyClick(f, Qt::Key_Minus, Qt::ControlModifier); }, 3},
        {[&] { f->findChild<QAction*>("miZoomVues1")->trigger(); }, 1},
        {[&] { QTest::keyClick(f, Qt::Key_Minus, Qt::ControlModifier); }, 1},
        {[&] { f->findChild<QAction*>("miZoomVues2")->trigger(); }, 2},
    };
    for (size_t i = 0; i < pas.size(); ++i) {
        SCOPED_TRACE(i);
        pas[i].geste();
        EXPECT_EQ(f->ZoomVues(), pas[i].attendu);
        EXPECT_EQ(f->ImageZY->Zoom(), pas[i].attendu);
        EXPECT_EQ(coche(), pas[i].attendu);
        EXPECT_EQ(f->miAgrandirVues->isEnabled(), pas[i].attendu < TVueOrtho::ZoomMax);
        EXPECT_EQ(f->miReduireVues->isEnabled(), pas[i].attendu > 1);
    }
}

// The keypad's plus and minus keep stepping through the points, with Ctrl
// held too: the zoom takes only the main keyboard's keys.
TEST_F(ZoomVues, LePaveNumeriqueParcourtToujoursLesPoints) {
    RemplacerPoints(*f, {{1, 2, 3}, {4, 5, 6}});
    f->LibererFocus();
    QTest::keyClick(f, Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(scene().IndexSelection(), 0);
    EXPECT_EQ(f->ZoomVues(), 1);
    QTest::keyClick(f, Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(scene().IndexSelection(), 1);
    EXPECT_EQ(f->ZoomVues(), 1);
}

} // namespace
} // namespace zonaplot::ui::test
