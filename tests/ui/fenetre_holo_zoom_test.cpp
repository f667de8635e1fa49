// The hologram window zoomed and panned: each screen pixel shows the image
// pixel under it, the status line tells that pixel and its level, Ctrl +
// wheel and the keys change the zoom, a drag pans, and the window keeps clear
// of the main window's settings panel.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "outils_fenetres.h"
#include "ui/affichage/niveau_pixel.h"
#include "ui/affichage/place_holo.h"
#include "ui/affichage/zoom_holo.h"

namespace zonaplot::ui::test {
namespace {

// ---- The level read back from a colour -------------------------------------

TEST(NiveauPixel, ChaqueNiveauDeChaqueRampeSeRelit) {
    // Every pair of the lists that tells levels apart gives each of its 256
    // levels back from its colour.
    for (int c1 = 0; c1 < static_cast<int>(CouleurEcran.size()); ++c1)
        for (int c2 = 0; c2 < static_cast<int>(CouleurEcran.size()); ++c2) {
            EtatCouleurs e;
            PreparerCouleurs(false, c1, c2, e);
            const bool distinctes = e.CoulRouge.Sens != 0 || e.CoulVert.Sens != 0 || e.CoulBleu.Sens != 0;
            for (int n = 0; n < 256; ++n) {
                const Couleur c = CouleurNiveau(n, e.CoulRouge, e.CoulVert, e.CoulBleu);
                const std::optional<int> lu = NiveauDeCouleur(c, e);
                if (distinctes) {
                    ASSERT_EQ(lu, n) << c1 << " " << c2;
                } else {
                    ASSERT_FALSE(lu.has_value()) << "one colour at both ends: no level";
                }
            }
        }
}

TEST(NiveauPixel, NoirBlancEtCouleursHorsRampe) {
    EtatCouleurs nb;
    PreparerCouleurs(true, 0, 1, nb);
    EXPECT_EQ(TexteNiveau(Noir, nb), "noir");
    EXPECT_EQ(TexteNiveau(Blanc, nb), "blanc");
    EtatCouleurs rampe;
    PreparerCouleurs(false, 2, 4, rampe);  // Rouge to Bleu
    EXPECT_EQ(TexteNiveau(CouleurNiveau(77, rampe.CoulRouge, rampe.CoulVert, rampe.CoulBleu), rampe), "77");
    EXPECT_EQ(TexteNiveau(0x00FF00, rampe), "") << "green is on no red-to-blue level";
}

// ---- Zoom arithmetic ----------------------------------------------------------

TEST(ZoomHoloCalcul, PixelSousChaqueEcranEtTailles) {
    struct Cas {
        ZoomHolo zoom;
        int ecran;
        int64_t image;
    } cas[] = {{{1, 4}, 0, 0},  {{1, 4}, 1, 4},   {{1, 4}, 74, 296}, {{1, 3}, 5, 15},  {{1, 1}, 299, 299},
               {{4, 1}, 3, 0},  {{4, 1}, 4, 1},   {{4, 1}, 1199, 299}, {{8, 1}, 15, 1}, {{4, 1}, -1, -1}};
    for (const Cas& c : cas) EXPECT_EQ(c.zoom.Image(c.ecran), c.image) << c.zoom.Pourcent() << " % " << c.ecran;
    EXPECT_EQ((ZoomHolo{1, 4}).Ecran(300), 75);
    EXPECT_EQ((ZoomHolo{1, 3}).Ecran(301), 101) << "the last pixel shown still counts";
    EXPECT_EQ((ZoomHolo{4, 1}).Ecran(300), 1200);
    EXPECT_EQ(ZoomAjuste(300, 300, 1000, 700), (ZoomHolo{2, 1}));
    EXPECT_EQ(ZoomAjuste(4800, 4800, 1000, 700), (ZoomHolo{1, 4})) << "never below 25 %";
    EXPECT_EQ(ZoomAjuste(10, 10, 1000, 700), (ZoomHolo{8, 1})) << "never above 800 %";
}

// ---- Placement -----------------------------------------------------------------

TEST(PlaceHolo, JamaisSurLePanneauQuandLaPlaceLePermet) {
    const QRect ecran(0, 0, 1600, 1100);
    const QSize holo(308, 336);
    struct Cas {
        const char* nom;
        QRect principale;
        QPoint attendu;
    } cas[] = {
        // The designed place is clear of the main window: kept.
        {"designed", {700, 500, 640, 480}, {354, 141}},
        // Over it: beside it on the right.
        {"right", {0, 0, 640, 480}, {648, 0}},
        // No room on the right: on the left.
        {"left", {320, 100, 1280, 480}, {320 - EcartFenetres - 308, 100}},
        // Neither side: below.
        {"below", {0, 0, 1600, 480}, {0, 488}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QRect panneau(c.principale.left(), c.principale.top() + 270, c.principale.width(), 170);
        const QPoint coin = PlaceSansCouvrir(ecran, holo, c.principale, panneau, QPoint(354, 141));
        EXPECT_EQ(coin, c.attendu);
        EXPECT_TRUE(ecran.contains(QRect(coin, holo)));
        EXPECT_FALSE(QRect(coin, holo).intersects(c.principale));
    }
    // A screen too small to keep the main window clear: the panel is.
    const QRect petit(0, 0, 800, 600);
    const QRect principale(0, 0, 640, 480);
    const QRect panneau(0, 290, 640, 170);
    const QPoint coin = PlaceSansCouvrir(petit, QSize(200, 250), principale, panneau, QPoint(354, 141));
    EXPECT_TRUE(petit.contains(QRect(coin, QSize(200, 250))));
    EXPECT_FALSE(QRect(coin, QSize(200, 250)).intersects(panneau));
}

// ---- The window ------------------------------------------------------------------

class HologrammeZoome : public FenetresTest {
  public:
    void SetUp() override {
        FenetresTest::SetUp();
        fholo = fenetres.FHolo.get();
        RemplacerPoints(*f, {{100, 100, 100}, {40, 150, 20}});
        Cliquer(f->btnCalculer);
        ASSERT_TRUE(fholo->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fholo));
        image1 = fholo->Image1();
        h = fholo->Defilement()->horizontalScrollBar();
        v = fholo->Defilement()->verticalScrollBar();
    }
    QWidget* Vue() const { return fholo->Defilement()->viewport(); }
    // The reading that a mouse over `dansLaVue` (viewport coordinates) gives.
    QString LectureSous(QPoint dansLaVue) {
        Bouger(dansLaVue + QPoint(h->value(), v->value()), Qt::NoButton);
        return fholo->lbPixel->text();
    }
    // A mouse move over Image1 (its own coordinates), as the platform sends
    // it to the widget under the mouse; the offscreen platform's cursor
    // would find the main window first where the two windows overlap.
    void Bouger(QPoint dansImage, Qt::MouseButtons boutons) {
        QMouseEvent mouvement(QEvent::MouseMove, QPointF(dansImage), QPointF(image1->mapToGlobal(dansImage)),
                              Qt::NoButton, boutons, Qt::NoModifier);
        QApplication::sendEvent(image1, &mouvement);
    }
    static QString Attendu(const ImageHolo& image, int x, int y) {
        // Default ramp, Noir to Blanc: the level is the red value.
        return QStringLiteral("x : %1   y : %2   niveau : %3").arg(x).arg(y).arg(image.Pixel(x, y) & 0xFF);
    }
    // The wheel over the view: Image1 leaves it to the view, as Qt passes
    // on a wheel event that a widget does not take.
    void Tourner(QPoint dansLaVue, int angle, Qt::KeyboardModifiers modifs) {
        QWheelEvent roue(QPointF(dansLaVue), QPointF(Vue()->mapToGlobal(dansLaVue)), QPoint(), QPoint(0, angle),
                         Qt::NoButton, modifs, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Vue(), &roue);
    }
    void ActiverHolo() {
        fholo->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fholo));
    }

    TFHolo* fholo = nullptr;
    QWidget* image1 = nullptr;
    QScrollBar* h = nullptr;
    QScrollBar* v = nullptr;
};

// At 25, 100 and 400 %, scrolled anywhere: the pixel under the mouse is read
// in the status line with its level, and the screen pixel shows exactly that
// pixel's colour (no smoothing).
TEST_F(HologrammeZoome, LaSourisLitLePixelEtLEcranLeMontreAChaqueZoom) {
    const ImageHolo& image = fholo->Image();
    const struct Cas {
        ZoomHolo zoom;
        QPoint defilement;
    } cas[] = {{{1, 4}, {0, 0}}, {{1, 1}, {0, 0}}, {{4, 1}, {0, 0}}, {{4, 1}, {333, 517}}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.zoom.Pourcent());
        fholo->FixerZoom(c.zoom);
        ASSERT_TRUE(fholo->sbHolo->isVisible()) << "a zoom chosen brings the status line";
        EXPECT_EQ(image1->size(), QSize(static_cast<int>(c.zoom.Ecran(300)), static_cast<int>(c.zoom.Ecran(300))));
        EXPECT_EQ(fholo->TailleClient(), QSize(300, 300)) << "what printing and export read";
        EXPECT_EQ(fholo->cbZoomHolo->currentText(), QStringLiteral("%1 %").arg(c.zoom.Pourcent()));
        h->setValue(c.defilement.x());
        v->setValue(c.defilement.y());
        const QPoint origine(h->value(), v->value());
        for (const QPoint& p : {QPoint(0, 0), QPoint(3, 5), QPoint(17, 42), QPoint(60, 70)}) {
            if (!Vue()->rect().contains(p)) continue;
            const QPoint ecran = p + origine;
            const int x = ecran.x() * c.zoom.den / c.zoom.num;
            const int y = ecran.y() * c.zoom.den / c.zoom.num;
            EXPECT_EQ(LectureSous(p), Attendu(image, x, y)) << p.x() << "," << p.y();
        }
        const QImage montre = Vue()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int differences = 0, vus = 0;
        for (int y = 0; y < montre.height(); y += 3)
            for (int x = 0; x < montre.width(); x += 3) {
                const int ix = (x + origine.x()) * c.zoom.den / c.zoom.num;
                const int iy = (y + origine.y()) * c.zoom.den / c.zoom.num;
                if (ix >= 300 || iy >= 300) continue;
                const Couleur p = image.Pixel(ix, iy);
                differences += montre.pixel(x, y) != qRgb(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF);
                ++vus;
            }
        EXPECT_GT(vus, 100);
        EXPECT_EQ(differences, 0);
    }
    // Beside the image (the window wider than the image at 25 %): nothing.
    fholo->FixerZoom({1, 4});
    EXPECT_EQ(LectureSous(QPoint(74, 74)), Attendu(image, 296, 296));
    EXPECT_EQ(fholo->TexteSous(QPoint(75, 10)), QString());
}

// "Ajuster": the largest zoom of the list at which the whole hologram is
// seen; from F and from the list.
TEST_F(HologrammeZoome, AjusterMontreToutLHologrammeAuPlusGrandZoom) {
    ActiverHolo();
    QTest::keyClick(fholo, Qt::Key_F);
    ASSERT_TRUE(fholo->Ajuste());
    const ZoomHolo z = fholo->Zoom();
    EXPECT_FALSE(h->isVisible());
    EXPECT_FALSE(v->isVisible());
    EXPECT_TRUE(Vue()->rect().contains(QRect(QPoint(0, 0), image1->size()))) << "all of it in view";
    EXPECT_EQ(fholo->cbZoomHolo->currentText(), QStringLiteral("Ajuster"));
    // The next zoom up would not fit in the screen's free area.
    const int rang = RangZoom(z);
    ASSERT_LT(rang + 1, static_cast<int>(ZoomsHolo.size()));
    const QRect zone = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_GT(ZoomsHolo[static_cast<size_t>(rang + 1)].Ecran(300) + fholo->sbHolo->height(), zone.height() - 20);

    // A larger hologram computed next is fitted as well.
    fholo->FixerZoom({1, 1});
    EXPECT_FALSE(fholo->Ajuste());
    fholo->cbZoomHolo->activated(0);
    EXPECT_TRUE(fholo->Ajuste());
    Activer();
    Saisir(f->edCoteHolo, QStringLiteral("600"));
    Valider(f->edCoteHolo);
    Cliquer(f->btnCalculer);
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join(' ').toStdString();
    EXPECT_TRUE(Vue()->rect().contains(QRect(QPoint(0, 0), image1->size())));
    EXPECT_EQ(fholo->TailleClient(), QSize(600, 600));
}

// Ctrl + wheel zooms about the mouse: the image pixel under it stays under
// it. The wheel alone scrolls and leaves the zoom.
TEST_F(HologrammeZoome, CtrlMoletteZoomeSousLaSouris) {
    // Large enough to scroll both ways once zoomed: the view can then keep
    // the pixel under the mouse.
    Activer();
    Saisir(f->edCoteHolo, QString::number(CoteMaxTest));
    Valider(f->edCoteHolo);
    Cliquer(f->btnCalculer);
    ASSERT_EQ(fholo->TailleClient(), QSize(CoteMaxTest, CoteMaxTest));
    const QPoint souris(50, 40);
    const QString avant = LectureSous(souris);
    Tourner(souris, 120, Qt::ControlModifier);
    EXPECT_EQ(fholo->Zoom(), (ZoomHolo{2, 1}));
    EXPECT_EQ(LectureSous(souris), avant) << "the same pixel under the mouse";
    Tourner(souris, 120, Qt::ControlModifier);
    EXPECT_EQ(fholo->Zoom(), (ZoomHolo{3, 1}));
    EXPECT_EQ(LectureSous(souris), avant);
    // A touchpad's small steps add up to a notch.
    for (int i = 0; i < 3; ++i) Tourner(souris, -40, Qt::ControlModifier);
    EXPECT_EQ(fholo->Zoom(), (ZoomHolo{2, 1}));
    EXPECT_EQ(LectureSous(souris), avant);

    const int hauteur = v->value();
    Tourner(souris, -120, Qt::NoModifier);
    EXPECT_EQ(fholo->Zoom(), (ZoomHolo{2, 1}));
    EXPECT_GT(v->value(), hauteur) << "scrolled down";
}

TEST_F(HologrammeZoome, LesTouchesDuZoom) {
    ActiverHolo();
    const struct {
        const char* geste;
        Qt::Key touche;
        Qt::KeyboardModifiers modifs;
        int pourcent;
    } pas[] = {
        {"Ctrl++", Qt::Key_Plus, Qt::ControlModifier, 200},
        {"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier, 300},
        {"Ctrl+- ", Qt::Key_Minus, Qt::ControlModifier, 200},
        {"Ctrl+-", Qt::Key_Minus, Qt::ControlModifier, 100},
        {"Ctrl+-", Qt::Key_Minus, Qt::ControlModifier, 50},
        {"Ctrl+-", Qt::Key_Minus, Qt::ControlModifier, 33},
        {"Ctrl+-", Qt::Key_Minus, Qt::ControlModifier, 25},
        {"Ctrl+- at the end", Qt::Key_Minus, Qt::ControlModifier, 25},
        {"Ctrl+0", Qt::Key_0, Qt::ControlModifier, 100},
    };
    for (const auto& p : pas) {
        SCOPED_TRACE(p.geste);
        QTest::keyClick(fholo, p.touche, p.modifs);
        EXPECT_EQ(fholo->Zoom().Pourcent(), p.pourcent);
    }
    for (int i = 0; i < 10; ++i) QTest::keyClick(fholo, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(fholo->Zoom().Pourcent(), 800) << "never above 800 %";
    // The main window's zoom keys stay its own.
    EXPECT_EQ(f->ZoomVues(), 1);
    // The list of the status line (picked, or turned with the wheel).
    fholo->cbZoomHolo->setCurrentIndex(fholo->cbZoomHolo->findText(QStringLiteral("50 %")));
    EXPECT_EQ(fholo->Zoom().Pourcent(), 50);
    // Back at 100 %, the status line stays until it is turned off.
    QTest::keyClick(fholo, Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(fholo->sbHolo->isVisible());
    EXPECT_TRUE(f->miBarreHolo->isChecked());
    f->miBarreHolo->trigger();
    EXPECT_FALSE(fholo->sbHolo->isVisible());
    EXPECT_EQ(fholo->size(), QSize(300, 300)) << "the designed window again";
}

// A left or middle drag pans the zoomed image and does not close the window;
// a left click still closes it, "Fermer" too.
TEST_F(HologrammeZoome, GlisserDefileEtClicFerme) {
    fholo->FixerZoom({4, 1});
    h->setValue(200);
    v->setValue(150);
    for (Qt::MouseButton bouton : {Qt::LeftButton, Qt::MiddleButton}) {
        SCOPED_TRACE(bouton);
        const QPoint depart(QPoint(500, 400));
        const QPoint avant(h->value(), v->value());
        QTest::mousePress(image1, bouton, {}, depart);
        Bouger(depart + QPoint(-30, -20), bouton);
        // The image moved with the mouse: the same point under it.
        EXPECT_EQ(QPoint(h->value(), v->value()), avant + QPoint(30, 20));
        QTest::mouseRelease(image1, bouton, {}, depart + QPoint(30, 20));
        EXPECT_TRUE(fholo->isVisible()) << "a drag is no click";
    }
    QTest::mouseClick(image1, Qt::LeftButton, {}, QPoint(500, 400));
    EXPECT_FALSE(fholo->isVisible());
    Activer();
    Cliquer(f->btnMontrer);
    ASSERT_TRUE(fholo->isVisible());
    EXPECT_EQ(fholo->Zoom(), (ZoomHolo{4, 1})) << "shown again as it was";
    Cliquer(fholo->btnFermer);
    EXPECT_FALSE(fholo->isVisible());
}

// Shown where the main window's settings panel stays in view; once the user
// has moved it, it stays where it was put.
TEST_F(FenetresTest, LaFenetreHologrammeLaisseLePanneauVisible) {
    TFHolo* fholo = fenetres.FHolo.get();
    f->move(QGuiApplication::primaryScreen()->availableGeometry().topLeft());
    RemplacerPoints(*f, {{100, 100, 100}});
    const QRect zone = QGuiApplication::primaryScreen()->availableGeometry();
    const int cote = std::min(150, zone.width() - f->frameGeometry().width() - 2 * EcartFenetres - 20);
    ASSERT_GT(cote, 20) << "room beside the main window";
    Saisir(f->edCoteHolo, QString::number(cote));
    Valider(f->edCoteHolo);
    Cliquer(f->btnCalculer);
    ASSERT_TRUE(fholo->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(fholo));
    const QRect panneau(f->plReglages->mapToGlobal(QPoint(0, 0)), f->plReglages->size());
    EXPECT_FALSE(fholo->frameGeometry().intersects(panneau));
    EXPECT_FALSE(fholo->frameGeometry().intersects(f->frameGeometry())) << "beside it, with room";
    EXPECT_TRUE(zone.contains(fholo->frameGeometry()));

    const QPoint choisie = fholo->pos() + QPoint(-60, 30);
    fholo->move(choisie);
    fholo->hide();
    Activer();
    Cliquer(f->btnCalculer);
    EXPECT_EQ(fholo->pos(), choisie) << "the user's place is kept";
}

} // namespace
} // namespace zonaplot::ui::test
