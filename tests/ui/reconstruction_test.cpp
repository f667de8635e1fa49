// The "Reconstruction" window: opened from "Actions" once a hologram has
// been computed, on the selected point's depth; its picture follows the
// distance, refused distances change nothing, the latest request wins.
#include "core/zones.h"
#include "outils_fenetres.h"
#include "ui/reconstruction/fenetre_reconstruction.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace zonaplot::ui::test {
namespace {

class Reconstruction : public FenetresTest {
  protected:
    // The plans FFTW measures go to a cache of the test's own.
    void SetUp() override {
        FenetresTest::SetUp();
        cache_ =
            std::filesystem::temp_directory_path() / ("zonaplot-cache-" + std::to_string(getpid()));
        setenv("XDG_CACHE_HOME", cache_.c_str(), 1);
    }
    void TearDown() override {
        FenetresTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(cache_, ec);
        unsetenv("XDG_CACHE_HOME");
    }
    std::filesystem::path cache_;

    // Two points, the second (selected) halfway in depth: 1.25 m.
    void CalculerDeuxPoints(const char* cote = "200") {
        RemplacerPoints(*f, {{40, 100, 0}});
        AjouterPointSelectionne(*f, {160, 100, 100});
        Saisir(f->edCoteHolo, cote);
        Valider(f->edCoteHolo);
        Cliquer(f->btnCalculer);
        ASSERT_TRUE(f->miReconstruction->isEnabled());
    }
    TFReconstruction* Ouvrir() {
        f->miReconstruction->trigger();
        EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join("\n").toStdString();
        TFReconstruction* w = f->FReconstruction;
        EXPECT_NE(w, nullptr);
        if (w != nullptr) Attendre(w);
        return w;
    }
    static void Attendre(TFReconstruction* w) {
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->AJour(); }, 20000));
    }
    // The brightest pixel of the picture shown.
    static QPoint Pic(const QImage& image) {
        QPoint pic;
        int meilleur = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const int v = image.constScanLine(y)[x]; v > meilleur) {
                    meilleur = v;
                    pic = {x, y};
                }
        return pic;
    }
    QPoint Centre(THoloObj p) const {
        const THoloProp z = ZoneDuPoint(p, f->Modele().etat.Reglages);
        return {z.X, z.Y};
    }
};

TEST_F(Reconstruction, CommandeActiveSeulementAvecUnHologramme) {
    EXPECT_FALSE(f->miReconstruction->isEnabled());
    EXPECT_EQ(f->miReconstruction->text(), QStringLiteral("&Reconstruction"));
    EXPECT_TRUE(f->miActions->actions().contains(f->miReconstruction));
    CalculerDeuxPoints();
    f->miNouveau->trigger();
    EXPECT_FALSE(f->miReconstruction->isEnabled());
    // Reached anyway (a shortcut, a stale menu): a message, no window.
    f->Proteger([this] { f->miReconstructionClick(); });
    EXPECT_EQ(f->FReconstruction, nullptr);
    ASSERT_EQ(messagerie.erreurs.size(), 1);
    EXPECT_TRUE(
        messagerie.erreurs[0].contains(QStringLiteral("Aucun hologramme n'a encore été calculé")));
}

TEST_F(Reconstruction, OuverteSurLePointChoisiQuiEstNetASonCentre) {
    CalculerDeuxPoints();
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_DOUBLE_EQ(w->Distance(), 1.25);
    EXPECT_EQ(w->edDistance->text().replace(',', '.'), QStringLiteral("1.25"));
    EXPECT_TRUE(w->lbInfos->text().contains(QStringLiteral("1")));
    EXPECT_TRUE(w->lbInfos->text().contains(QStringLiteral("résolution latérale")));
    // Marks at the two depths: the slider's ends, 1 m and 1.25 m of 1 to 1.5 m.
    EXPECT_EQ(w->slDistance->Marques(), (std::vector<int>{0, 500}));
    EXPECT_EQ(w->slDistance->value(), 500);
    const QImage& image = w->ImageAffichee();
    ASSERT_EQ(image.width(), 200);
    const QPoint pic = Pic(image), centre = Centre({160, 100, 100});
    EXPECT_LE(std::abs(pic.x() - centre.x()), 1);
    EXPECT_LE(std::abs(pic.y() - centre.y()), 1);

    // The slider at its start: 1 m, the other point in focus.
    w->slDistance->setValue(0);
    Attendre(w);
    EXPECT_DOUBLE_EQ(w->DistanceAffichee(), 1.0);
    const QPoint autre = Pic(w->ImageAffichee()), centreAutre = Centre({40, 100, 0});
    EXPECT_LE(std::abs(autre.x() - centreAutre.x()), 1);
    EXPECT_LE(std::abs(autre.y() - centreAutre.y()), 1);
    EXPECT_EQ(w->edDistance->text(), QStringLiteral("1"));
}

TEST_F(Reconstruction, UnNouveauCalculSuitDansLaFenetreOuverte) {
    CalculerDeuxPoints();
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    w->slDistance->setValue(0);
    Attendre(w);
    ASSERT_DOUBLE_EQ(w->DistanceAffichee(), 1.0);

    // The point at 1 m moves; computed again, the window shows the new
    // plate at the distance it showed, the marks at the new depths.
    RemplacerPoints(*f, {{80, 60, 0}, {160, 100, 100}});
    // Typed into while the other window has the focus: set directly.
    f->edCoteHolo->setText("240");
    f->btnCalculer->click();
    ASSERT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join("\n").toStdString();
    Attendre(w);
    EXPECT_DOUBLE_EQ(w->DistanceAffichee(), 1.0);
    ASSERT_EQ(w->ImageAffichee().width(), 240);
    const QPoint pic = Pic(w->ImageAffichee()), centre = Centre({80, 60, 0});
    EXPECT_LE(std::abs(pic.x() - centre.x()), 1);
    EXPECT_LE(std::abs(pic.y() - centre.y()), 1);

    // A closed window stays closed.
    w->close();
    f->btnCalculer->click();
    EXPECT_FALSE(w->isVisible());
    // Opened again (its worker was let go on closing), it computes anew.
    ASSERT_EQ(Ouvrir(), w);
    EXPECT_EQ(w->ImageAffichee().width(), 240);
    EXPECT_DOUBLE_EQ(w->DistanceAffichee(), w->Distance());
}

TEST_F(Reconstruction, DistanceSaisieAvecPointOuVirguleEtRefus) {
    CalculerDeuxPoints();
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    Saisir(w->edDistance, "1,4");
    Valider(w->edDistance);
    Attendre(w);
    EXPECT_DOUBLE_EQ(w->DistanceAffichee(), 1.4);
    EXPECT_EQ(w->slDistance->value(), 800);
    EXPECT_TRUE(w->lbMessage->text().isEmpty());
    const QImage avant = w->ImageAffichee();
    struct Cas {
        const char* texte;
        const char* extrait;
    };
    for (const Cas c : {Cas{"0", "positive et non nulle"}, Cas{"-2", "positive et non nulle"},
                        Cas{"abc", "n'est pas une distance"}, Cas{"1e9", "dépasse"}}) {
        Saisir(w->edDistance, c.texte);
        Valider(w->edDistance);
        EXPECT_TRUE(w->lbMessage->text().contains(QString::fromUtf8(c.extrait)))
            << w->lbMessage->text().toStdString();
        EXPECT_DOUBLE_EQ(w->Distance(), 1.4) << c.texte;
        EXPECT_EQ(w->edDistance->text().replace(',', '.'), QStringLiteral("1.4"));
        EXPECT_EQ(w->slDistance->value(), 800);
        Attendre(w);
        EXPECT_EQ(w->ImageAffichee(), avant);
    }
    // A distance beyond the cube but allowed by the plate: the slider stays
    // at its end.
    Saisir(w->edDistance, "2.5");
    Valider(w->edDistance);
    Attendre(w);
    EXPECT_DOUBLE_EQ(w->DistanceAffichee(), 2.5);
    EXPECT_EQ(w->slDistance->value(), 1000);
}

// Closing the main window with an entry typed but not validated in the
// distance field: the windows go, the field loses its focus as they do, and
// its handler must not run on a window already half gone (a freed plate, a
// deleted slider; the sanitizers' build stops there).
TEST_F(Reconstruction, FermetureAvecUneDistanceSaisieNonValidee) {
    for (const char* texte : {"1,3", "1.45", "abc", ""}) {
        SCOPED_TRACE(texte);
        CreerAvec(dialogues);
        CalculerDeuxPoints();
        TFReconstruction* w = Ouvrir();
        ASSERT_NE(w, nullptr);
        Saisir(w->edDistance, texte);
        ASSERT_TRUE(w->edDistance->isModified());
        QPointer<QLineEdit> champ(w->edDistance);
        f->close();
        // Still in the field: the program's end takes it from there.
        ASSERT_TRUE(champ->hasFocus());
        fenetres = Fenetres();
        QCoreApplication::processEvents();
        EXPECT_TRUE(champ.isNull());
        EXPECT_TRUE(messagerie.erreurs.isEmpty()) << messagerie.erreurs.join("\n").toStdString();
    }
}

TEST_F(Reconstruction, LaDerniereDemandeGagne) {
    CalculerDeuxPoints();
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    QSignalSpy recues(w, &TFReconstruction::ImageRecue);
    // Fifty moves while the window's thread is busy: the worker takes the
    // latest when it is free and skips the rest.
    for (int v = 0; v <= 1000; v += 20)
        w->slDistance->setValue(v);
    Attendre(w);
    EXPECT_DOUBLE_EQ(w->DistanceAffichee(), 1.5);
    EXPECT_DOUBLE_EQ(w->Distance(), 1.5);
    EXPECT_LT(recues.count(), 50);
    EXPECT_GE(recues.count(), 1);
}

// Once the picture is there and nothing else is asked, the worker measures
// the plans of this size and keeps them in the cache.
TEST_F(Reconstruction, LesPlansMesuresVontAuCache) {
    // A side of its own: the plans of 200 pixels may be known already.
    CalculerDeuxPoints("190");
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    const auto fichier = cache_ / "zonaplot" / "fftw3f-sagesse.txt";
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(fichier); }, 20000));
    // The window still answers, with the same light (the measured plans
    // round differently: a grey level at most).
    const QImage avant = w->ImageAffichee();
    w->slDistance->setValue(0);
    Attendre(w);
    w->slDistance->setValue(500);
    Attendre(w);
    const QImage apres = w->ImageAffichee();
    ASSERT_EQ(apres.size(), avant.size());
    for (int y = 0; y < avant.height(); ++y)
        for (int x = 0; x < avant.width(); ++x)
            ASSERT_LE(std::abs(apres.constScanLine(y)[x] - avant.constScanLine(y)[x]), 1)
                << x << ", " << y;
}

TEST_F(Reconstruction, ContrasteEtZoom) {
    CalculerDeuxPoints();
    TFReconstruction* w = Ouvrir();
    ASSERT_NE(w, nullptr);
    const QImage lineaire = w->ImageAffichee();
    w->cbContraste->setCurrentIndex(2); // "Logarithmique"
    Attendre(w);
    const QImage log = w->ImageAffichee();
    EXPECT_NE(log, lineaire);
    // Same light, only brighter where it is faint.
    long plusClairs = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            ASSERT_GE(log.constScanLine(y)[x], lineaire.constScanLine(y)[x]);
            plusClairs += log.constScanLine(y)[x] > lineaire.constScanLine(y)[x];
        }
    EXPECT_GT(plusClairs, 200 * 200 / 2);
    auto* vue = w->findChild<QWidget*>(QStringLiteral("imIntensite"));
    ASSERT_NE(vue, nullptr);
    w->cbZoom->setCurrentIndex(w->cbZoom->findData(400));
    EXPECT_EQ(vue->size(), QSize(800, 800));
    w->cbZoom->setCurrentIndex(w->cbZoom->findData(50));
    EXPECT_EQ(vue->size(), QSize(100, 100));
}

} // namespace
} // namespace zonaplot::ui::test
