// "Mise au point automatique" in the reconstruction window: the distance it
// comes to is where the selected point's light is brightest, under the
// computation's laser and under another; the slider and the field follow
// and the picture shown is the one for that distance.
#include "core/reconstruction/mise_au_point.h"
#include "core/reconstruction/niveaux_imprimes.h"
#include "core/reconstruction/reconstructeur.h"
#include "core/zones.h"
#include "outils_fenetres.h"
#include "ui/affichage/fenetre_holo.h"
#include "ui/reconstruction/fenetre_reconstruction.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace zonaplot::ui::test {
namespace {

class MiseAuPointFenetre : public FenetresTest {
  protected:
    void SetUp() override {
        FenetresTest::SetUp();
        cache_ = std::filesystem::temp_directory_path() / ("zonaplot-cache-map-" + std::to_string(getpid()));
        setenv("XDG_CACHE_HOME", cache_.c_str(), 1);
    }
    void TearDown() override {
        FenetresTest::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(cache_, ec);
        unsetenv("XDG_CACHE_HOME");
    }
    std::filesystem::path cache_;
    static void Attendre(TFReconstruction* w) {
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->AJour(); }, 30000));
    }
};

TEST_F(MiseAuPointFenetre, VientOuLePointChoisiEstLePlusClair) {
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
