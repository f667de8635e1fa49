// The hologram window: size probing at start, right-button drag, left click,
// scroll bars within the screen's free area.
#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include "outils_fenetres.h"

namespace zonaplot::ui::test {
namespace {

struct CasSondage {
    int coteMax;       // largest image side that can be had
    int tailleMax;     // expected TailleMax
};

class Sondage : public ::testing::TestWithParam<CasSondage> {};

TEST_P(Sondage, TailleMaxEstLaPremiereTailleQuiTient) {
    MessagerieEnregistree messagerie;
    TFHolo fholo(messagerie, FabriqueLimitee(GetParam().coteMax));
    EXPECT_EQ(fholo.TailleMax(), GetParam().tailleMax);
    // Square: every row of the largest hologram can be drawn.
    EXPECT_EQ(fholo.Image().Largeur(), GetParam().tailleMax);
    EXPECT_EQ(fholo.Image().Hauteur(), GetParam().tailleMax);
    EXPECT_EQ(fholo.Image().Pixel(0, 0), Blanc);
    EXPECT_FALSE(fholo.FinDemandee());
    EXPECT_TRUE(messagerie.informations.isEmpty());
    EXPECT_FALSE(fholo.isVisible());
    EXPECT_EQ(fholo.size(), QSize(100 - TFHolo::CadreLargeur, 100 - TFHolo::CadreHauteur));
}

INSTANTIATE_TEST_SUITE_P(Tailles, Sondage,
                         ::testing::Values(CasSondage{10000, 4800}, CasSondage{4799, 2400},
                                           CasSondage{1500, 1200}, CasSondage{600, 600},
                                           CasSondage{599, 300}, CasSondage{150, 150}));

TEST(SondageDesTailles, ChaqueTailleEssayeeEstUnCarre) {
    // Every size of the table is tried, largest first, each as a square
    // client area and a square image.
    MessagerieEnregistree messagerie;
    std::vector<QSize> images, clients;
    TFHolo fholo(messagerie, [&](int largeur, int hauteur) -> ImageHolo {
        images.emplace_back(largeur, hauteur);
        throw std::bad_alloc();
    });
    const std::vector<QSize> attendu = {{4800, 4800}, {2400, 2400}, {1200, 1200},
                                        {600, 600},   {300, 300},   {150, 150}};
    EXPECT_EQ(images, attendu);
    // The table of outer sizes, both dimensions, gives those client areas.
    for (const TFHolo::TailleFenetre& t : TFHolo::TaillesSondees)
        clients.emplace_back(t.largeur - TFHolo::CadreLargeur, t.hauteur - TFHolo::CadreHauteur);
    EXPECT_EQ(clients, attendu);
    QCoreApplication::removePostedEvents(QCoreApplication::instance());
}

TEST(SondageSansPlace, MessageEtFinDeLApplication) {
    MessagerieEnregistree messagerie;
    TFHolo fholo(messagerie, FabriqueLimitee(149));
    ASSERT_EQ(messagerie.informations.size(), 1);
    EXPECT_EQ(messagerie.informations[0], QString::fromUtf8("Il n'y a pas assez de mémoire"));
    EXPECT_TRUE(fholo.FinDemandee());
    // Read back from the window, which could be sized.
    EXPECT_EQ(fholo.TailleMax(), 150);
    EXPECT_EQ(fholo.Image().Largeur(), 0);
    // The pending end of the application must not stop the other tests.
    QCoreApplication::removePostedEvents(QCoreApplication::instance());
}

TEST(SondageAutreErreur, RapporteeEtLeDemarrageContinue) {
    MessagerieEnregistree messagerie;
    TFHolo fholo(messagerie, [](int, int) -> ImageHolo { throw std::runtime_error("panne"); });
    ASSERT_EQ(messagerie.erreurs.size(), 1);
    EXPECT_EQ(messagerie.erreurs[0], "panne.");
    EXPECT_FALSE(fholo.FinDemandee());
    EXPECT_EQ(fholo.TailleMax(), 4800);
    EXPECT_EQ(fholo.size(), QSize(94, 75));
}

// A hologram larger than the screen's free area is shown through scroll bars
// in a window whose frame stays on the screen; the image keeps its pixels,
// one for one, wherever it is scrolled to; a smaller one gets a window of its
// own size, without scroll bars.
TEST(FenetreEtEcran, DefilementDansLaPlaceLibreEtPixelPourPixel) {
    const QRect zone = QGuiApplication::primaryScreen()->availableGeometry();
    const int grand = std::max(zone.width(), zone.height()) + 300;
    MessagerieEnregistree messagerie;
    // The smallest probe size that holds the client areas below.
    TFHolo fholo(messagerie, FabriqueLimitee(grand <= 1200 ? 1200 : grand <= 2400 ? 2400 : 4800));
    ASSERT_GE(fholo.TailleMax(), grand) << "a large enough image";
    // A pattern that tells every pixel from its neighbours.
    ImageHolo& image = fholo.Image();
    for (int y = 0; y < image.Hauteur(); ++y)
        for (int x = 0; x < image.Largeur(); ++x)
            image.FixerPixel(x, y, static_cast<Couleur>((x * 7 + y * 13) & 0xFF) |
                                       (static_cast<Couleur>(x & 0xFF) << 8) | (static_cast<Couleur>(y & 0xFF) << 16));

    const struct {
        const char* nom;
        QSize client;
        bool barreHorizontale;
        bool barreVerticale;
    } cas[] = {
        {"smaller", {300, 300}, false, false},
        {"higher", {300, grand}, false, true},
        {"wider", {grand, 100}, true, false},
        {"both", {grand, grand}, true, true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        fholo.hide();
        fholo.FixerTailleClient(c.client.width(), c.client.height());
        fholo.move(zone.topLeft() + QPoint(40, 30));
        fholo.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fholo));
        EXPECT_EQ(fholo.TailleClient(), c.client) << "what export and printing read";
        EXPECT_TRUE(zone.contains(fholo.frameGeometry()))
            << "frame " << fholo.frameGeometry().x() << "," << fholo.frameGeometry().y() << " "
            << fholo.frameGeometry().width() << "x" << fholo.frameGeometry().height();
        QScrollArea* defilement = fholo.Defilement();
        QScrollBar* h = defilement->horizontalScrollBar();
        QScrollBar* v = defilement->verticalScrollBar();
        EXPECT_EQ(h->isVisible(), c.barreHorizontale);
        EXPECT_EQ(v->isVisible(), c.barreVerticale);
        QWidget* vue = defilement->viewport();
        if (!c.barreHorizontale && !c.barreVerticale) {
            EXPECT_EQ(fholo.size(), c.client);
        }
        // The whole client area can be reached, no more.
        EXPECT_EQ(h->maximum(), std::max(c.client.width() - vue->width(), 0));
        EXPECT_EQ(v->maximum(), std::max(c.client.height() - vue->height(), 0));

        h->setValue(h->maximum() / 2 + 3);
        v->setValue(v->maximum() / 3 + 1);
        const QImage montre = vue->grab().toImage().convertToFormat(QImage::Format_RGB32);
        int differences = 0;
        for (int y = 0; y < montre.height(); y += 5)
            for (int x = 0; x < montre.width(); x += 5) {
                const Couleur p = image.Pixel(x + h->value(), y + v->value());
                differences += montre.pixel(x, y) != qRgb(p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF);
            }
        EXPECT_EQ(differences, 0);
    }
}

class FenetreHologramme : public FenetresTest {
public:
    void SetUp() override {
        FenetresTest::SetUp();
        fholo = fenetres.FHolo.get();
        RemplacerPoints(*f, {{100, 100, 100}});
        Cliquer(f->btnCalculer);
        ASSERT_TRUE(fholo->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fholo));
        image1 = fholo->Image1();
    }
    TFHolo* fholo = nullptr;
    QWidget* image1 = nullptr;
};

TEST_F(FenetreHologramme, LeClicGaucheCacheLaFenetreEtGardeLImage) {
    const Couleur avant = fholo->Image().Pixel(150, 150);
    QTest::mouseClick(image1, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(fholo->isVisible());
    EXPECT_EQ(fholo->Image().Pixel(150, 150), avant);
    Activer();
    Cliquer(f->btnMontrer);
    EXPECT_TRUE(fholo->isVisible());
}

// Esc closes the window from the keyboard, whichever of its controls has the
// focus; other keys leave it open, and Esc in the main window does not reach it.
TEST_F(FenetreHologramme, EchapFermeLaFenetre) {
    struct Cas {
        Qt::Key touche;
        bool dansLaFenetre;
        bool fermee;
    };
    for (const Cas& cas : {Cas{Qt::Key_A, true, false}, Cas{Qt::Key_Space, true, false},
                           Cas{Qt::Key_Escape, false, false}, Cas{Qt::Key_Escape, true, true}}) {
        SCOPED_TRACE(::testing::Message() << cas.touche << (cas.dansLaFenetre ? " in FHolo" : " in F"));
        QWidget* fenetre = cas.dansLaFenetre ? static_cast<QWidget*>(fholo) : f;
        fenetre->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(fenetre));
        QWidget* cible = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : fenetre;
        QTest::keyClick(cible, cas.touche);
        EXPECT_EQ(fholo->isVisible(), !cas.fermee);
    }
    // Its image stays, as after a click.
    Activer();
    Cliquer(f->btnMontrer);
    EXPECT_TRUE(fholo->isVisible());
}

TEST_F(FenetreHologramme, LeGlisserDroitDeplaceLaFenetre) {
    const QPoint depart = fholo->pos();
    QTest::mousePress(image1, Qt::RightButton, {}, QPoint(40, 50));
    QTest::mouseMove(image1, QPoint(55, 47));
    EXPECT_EQ(fholo->pos(), depart + QPoint(15, -3));
    QTest::mouseRelease(image1, Qt::RightButton, {}, QPoint(40, 50));
    EXPECT_TRUE(fholo->isVisible()) << "a right click does not close";

    // Without a press a move does nothing.
    const QPoint apres = fholo->pos();
    fholo->Image1MouseMove(90, 90);
    EXPECT_EQ(fholo->pos(), apres);
}

TEST_F(FenetreHologramme, LImageAfficheeEstCelleCalculee) {
    const QImage vue = image1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(vue.size(), QSize(300, 300));
    for (int y = 0; y < 300; y += 7) {
        for (int x = 0; x < 300; x += 7) {
            const Couleur c = fholo->Image().Pixel(x, y);
            const QRgb attendu = qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
            ASSERT_EQ(vue.pixel(x, y), attendu) << x << "," << y;
        }
    }
}

} // namespace
} // namespace zonaplot::ui::test
