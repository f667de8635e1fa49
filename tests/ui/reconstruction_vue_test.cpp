// The reconstruction window's viewing laser, beam and print: by default the
// picture is the one the plate always gave; each choice changes the light
// without a new computation, the slider follows the foci of the chosen
// beam, and the peak over mean tells which print stands out best.
#include "core/reconstruction/distance.h"
#include "core/reconstruction/mise_au_point.h"
#include "core/reconstruction/modele_plaque.h"
#include "core/reconstruction/niveaux_imprimes.h"
#include "core/reconstruction/reconstructeur.h"
#include "core/reconstruction/rendu_intensite.h"
#include "core/zones.h"
#include "outils_fenetres.h"
#include "ui/affichage/fenetre_holo.h"
#include "ui/reconstruction/fenetre_reconstruction.h"

#include <QAction>
#include <QPushButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace zonaplot::ui::test {
namespace {

class ReconstructionVue : public FenetresTest {
  protected:
    void SetUp() override {
        FenetresTest::SetUp();
        cache_ = std::filesystem::temp_directory_path() / ("zonaplot-cache-vue-" + std::to_string(getpid()));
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
    TFReconstruction* CalculerEtOuvrir() {
        RemplacerPoints(*f, {{40, 100, 0}});
        AjouterPointSelectionne(*f, {160, 100, 100});
        Saisir(f->edCoteHolo, "200");
        Valider(f->edCoteHolo);
        Cliquer(f->btnCalculer);
        f->miReconstruction->trigger();
        TFReconstruction* w = f->FReconstruction;
        if (w != nullptr) Attendre(w);
        return w;
    }
    static void Attendre(TFReconstruction* w) {
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->AJour(); }, 20000));
    }
    // The picture the core gives for the computed plate, viewed so.
    QImage Coeur(double distance, double lambda, double source, reconstruction::Impression impression) {
        const EtatHologramme& etat = f->Modele().etat;
        reconstruction::Optique o{etat.TailleHolo, etat.Reglages.Pas, lambda > 0 ? lambda : etat.Reglages.Lambda};
        o.Source = source;
        reconstruction::Reconstructeur r(2);
        r.Charger(reconstruction::NiveauxImprimes(f->FHolo->Image(), etat.TailleHolo), o, impression);
        std::vector<float> i;
        r.Intensite(distance, i);
        std::vector<uint8_t> gris(i.size());
        reconstruction::RendreGris(i, {}, gris);
        QImage image(o.Cote, o.Cote, QImage::Format_Grayscale8);
        for (int y = 0; y < o.Cote; ++y)
            std::copy_n(gris.data() + static_cast<size_t>(y) * static_cast<size_t>(o.Cote), o.Cote, image.scanLine(y));
        return image;
    }
    // The peak over mean the window states.
    static double PicSurMoyenne(const TFReconstruction* w) {
        const QRegularExpression nombre(QStringLiteral("moyenne de l'image : ([0-9]+(?:[,.][0-9]+)?)"));
        const auto m = nombre.match(w->reglagesVue->lbRendement->text());
        return m.hasMatch() ? m.captured(1).replace(',', '.').toDouble() : -1;
    }
    // The brightest grey near p over the picture's mean grey.
    static double Eclat(const QImage& image, QPoint p) {
        int v = 0;
        for (int y = p.y() - 1; y <= p.y() + 1; ++y)
            for (int x = p.x() - 1; x <= p.x() + 1; ++x)
                v = std::max<int>(v, image.constScanLine(y)[x]);
        double somme = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                somme += image.constScanLine(y)[x];
        return v / (somme / (image.width() * image.height()));
    }
};

TEST_F(ReconstructionVue, ParDefautLaPlaqueDeToujours) {
    TFReconstruction* w = CalculerEtOuvrir();
    ASSERT_NE(w, nullptr);
    TReglagesVue* v = w->reglagesVue;
    ASSERT_EQ(v, w->findChild<TReglagesVue*>(QStringLiteral("ReglagesVue")));
    EXPECT_EQ(v->cbLaser->currentIndex(), 0);
    EXPECT_TRUE(v->cbLaser->currentText().replace(',', '.').contains(QStringLiteral("632.8 nm")))
        << v->cbLaser->currentText().toStdString();
    EXPECT_FALSE(v->spLambdaVue->isEnabled());
    EXPECT_EQ(v->cbFaisceau->currentIndex(), 0);
    EXPECT_FALSE(v->spSource->isEnabled());
    EXPECT_EQ(v->cbModelePlaque->currentIndex(), 0);
    EXPECT_EQ(v->spEngraissement->value(), 0.0);
    const QImage defaut = w->ImageAffichee();
    EXPECT_EQ(defaut, Coeur(1.25, 0, 0, {}));
    // Another print, then back: the same bits.
    v->cbModelePlaque->setCurrentIndex(2);
    Attendre(w);
    EXPECT_NE(w->ImageAffichee(), defaut);
    v->cbModelePlaque->setCurrentIndex(0);
    Attendre(w);
    EXPECT_EQ(w->ImageAffichee(), defaut);
}

// A 405 nm pointer: the selected point focuses at 1.25 x 632.8 / 405 m;
// the slider's marks and range follow, the distance does not move by
// itself, and the info line tells where the focus now is.
TEST_F(ReconstructionVue, UnAutreLaserDeplaceLesFoyers) {
    TFReconstruction* w = CalculerEtOuvrir();
    ASSERT_NE(w, nullptr);
    TReglagesVue* v = w->reglagesVue;
    const QImage defaut = w->ImageAffichee();
    const std::vector<int> marques = w->slDistance->Marques();
    const THoloProp zone = ZoneDuPoint({160, 100, 100}, f->Modele().etat.Reglages);
    const QPoint centre(zone.X, zone.Y);
    v->cbLaser->setCurrentIndex(1); // 405 nm
    Attendre(w);
    EXPECT_DOUBLE_EQ(w->Distance(), 1.25);
    EXPECT_EQ(v->spLambdaVue->value(), 405.0);
    EXPECT_NE(w->ImageAffichee(), defaut);
    EXPECT_EQ(w->ImageAffichee(), Coeur(1.25, 405e-9, 0, {}));
    EXPECT_EQ(w->slDistance->Marques(), marques); // the same depths, mapped alike
    const double foyer = 1.25 * 632.8 / 405;
    EXPECT_TRUE(w->lbPlage->text().replace(',', '.').contains(QStringLiteral("avec ce faisceau")))
        << w->lbPlage->text().toStdString();
    // Out of focus here, in focus there.
    const double flou = Eclat(w->ImageAffichee(), centre);
    Saisir(w->edDistance, QString::number(foyer, 'f', 4));
    Valider(w->edDistance);
    Attendre(w);
    const double net = Eclat(w->ImageAffichee(), centre);
    EXPECT_GT(net, 3 * flou) << net << " contre " << flou;
    EXPECT_EQ(w->slDistance->value(), 500); // halfway, where the point's mark is
    // "Autre": typed in.
    v->cbLaser->setCurrentIndex(4);
    EXPECT_TRUE(v->spLambdaVue->isEnabled());
    v->spLambdaVue->setValue(532);
    Attendre(w);
    EXPECT_EQ(w->ImageAffichee(), Coeur(w->Distance(), 532e-9, 0, {}));
}

// Opened again under a 405 nm pointer, the window comes on the selected
// point's focus for that light; a new computation followed keeps the
// distance shown.
TEST_F(ReconstructionVue, RouverteSurLeFoyerDuPointSousCeLaser) {
    TFReconstruction* w = CalculerEtOuvrir();
    ASSERT_NE(w, nullptr);
    w->reglagesVue->cbLaser->setCurrentIndex(1);
    Attendre(w);
    EXPECT_DOUBLE_EQ(w->Distance(), 1.25);
    w->close();
    f->miReconstruction->trigger();
    Attendre(w);
    EXPECT_NEAR(w->Distance(), 1.25 * 632.8 / 405, 1e-9);
    EXPECT_EQ(w->slDistance->value(), 500);
    Saisir(w->edDistance, "2");
    Valider(w->edDistance);
    Attendre(w);
    Cliquer(f->btnCalculer);
    Attendre(w);
    EXPECT_DOUBLE_EQ(w->Distance(), 2.0);
}

// A diverging beam and the print's models change the light; the peak over
// mean ranks the prints (phase above amplitude above intensity).
TEST_F(ReconstructionVue, FaisceauDivergentModelesEtEngraissement) {
    TFReconstruction* w = CalculerEtOuvrir();
    ASSERT_NE(w, nullptr);
    TReglagesVue* v = w->reglagesVue;
    const QImage defaut = w->ImageAffichee();
    const QString plage = w->lbPlage->text();
    v->cbFaisceau->setCurrentIndex(1);
    EXPECT_TRUE(v->spSource->isEnabled());
    v->spSource->setValue(3);
    Attendre(w);
    EXPECT_NE(w->ImageAffichee(), defaut);
    EXPECT_EQ(w->ImageAffichee(), Coeur(1.25, 0, 3, {}));
    EXPECT_NE(w->lbPlage->text(), plage);
    v->cbFaisceau->setCurrentIndex(0);
    Attendre(w);
    EXPECT_EQ(w->ImageAffichee(), defaut);

    double pic[3] = {};
    for (int modele = 0; modele < 3; ++modele) {
        v->cbModelePlaque->setCurrentIndex(modele);
        Attendre(w);
        pic[modele] = PicSurMoyenne(w);
        EXPECT_EQ(w->ImageAffichee(),
                  Coeur(1.25, 0, 0, {static_cast<reconstruction::ModelePlaque>(modele), 0}));
    }
    EXPECT_TRUE(w->reglagesVue->lbRendement->text().contains(QStringLiteral("plaque de phase")));
    EXPECT_GT(pic[2], pic[0]);
    EXPECT_GT(pic[0], pic[1]);
    EXPECT_GT(pic[1], 1);

    v->cbModelePlaque->setCurrentIndex(0);
    v->spEngraissement->setValue(0.25);
    Attendre(w);
    EXPECT_NE(w->ImageAffichee(), defaut);
    EXPECT_EQ(w->ImageAffichee(), Coeur(1.25, 0, 0, {reconstruction::ModelePlaque::Amplitude, 0.25}));
}

// "Mise au point automatique": the distance it comes to is where the
// selected point's light is brightest, under the computation's laser and
// under another; the slider and the field follow, and the picture shown is
// the one for that distance.
TEST_F(ReconstructionVue, MiseAuPointVientOuLePointChoisiEstLePlusClair) {
    // Two points; the selected one at 1.25 m, off the middle.
    RemplacerPoints(*f, {{40, 100, 0}});
    AjouterPointSelectionne(*f, {150, 70, 100});
    Saisir(f->edCoteHolo, "200");
    Valider(f->edCoteHolo);
    Cliquer(f->btnCalculer);
    f->miReconstruction->trigger();
    TFReconstruction* w = f->FReconstruction;
    ASSERT_NE(w, nullptr);
    Attendre(w);
    ASSERT_TRUE(w->btnMiseAuPoint->isEnabled());

    const EtatHologramme& etat = f->Modele().etat;
    const THoloProp zone = ZoneDuPoint({150, 70, 100}, etat.Reglages);
    const std::vector<uint8_t> niveaux = reconstruction::NiveauxImprimes(f->FHolo->Image(), etat.TailleHolo);
    for (const double lambdaVue : {0.0, 532e-9}) {
        if (lambdaVue > 0) {
            w->reglagesVue->cbLaser->setCurrentIndex(2); // 532 nm
            Attendre(w);
        }
        // Away from the focus first, so that the search has to move.
        Saisir(w->edDistance, "1.05");
        Valider(w->edDistance);
        Attendre(w);
        Cliquer(w->btnMiseAuPoint);
        Attendre(w);
        const double trouve = w->Distance();
        EXPECT_EQ(w->DistanceAffichee(), trouve);
        EXPECT_DOUBLE_EQ(w->edDistance->text().replace(',', '.').toDouble(),
                         std::round(trouve * 1e4) / 1e4);

        // The brightest light at the zone's centre along the axis, scanned
        // apart with the core.
        reconstruction::Optique o{etat.TailleHolo, etat.Reglages.Pas,
                                  lambdaVue > 0 ? lambdaVue : etat.Reglages.Lambda};
        reconstruction::Reconstructeur r(2);
        r.Charger(niveaux, o);
        std::vector<float> i;
        const double foyer = 1.25 * etat.Reglages.Lambda / o.Lambda;
        double dScan = 0;
        float plus = 0;
        for (double d = 0.8 * foyer; d <= 1.2 * foyer; d += 0.004 * foyer) {
            r.Intensite(d, i);
            if (const float v = reconstruction::EclatAutour(i, o.Cote, zone.X, zone.Y, 2); v > plus)
                plus = v, dScan = d;
        }
        EXPECT_NEAR(trouve, dScan, 0.006 * foyer) << lambdaVue;
        EXPECT_NEAR(trouve, foyer, 0.05 * foyer) << lambdaVue;
    }
}

} // namespace
} // namespace zonaplot::ui::test
