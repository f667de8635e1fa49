// "Mise au point automatique": the search finds the top of a known curve,
// and on computed holograms the distance where the light at a point's zone
// is brightest, which a plain scan of the axis finds too.
#include "core/reconstruction/mise_au_point.h"
#include "core/reconstruction/propagation.h"
#include "hologrammes_test.h"

#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace zonaplot::reconstruction {
namespace {

using essais::Calculer;
using essais::Hologramme;
using essais::PicAutour;

// A focus-like curve of 1/z (a Lorentzian around 1/f): its top is at f.
TEST(MiseAuPoint, SommetDUneCourbeConnue) {
    struct Cas {
        double f, debut, fin;
    };
    for (const Cas c : {Cas{1.3, 1.0, 2.0}, Cas{1.01, 1.0, 1.5}, Cas{0.37, 0.1, 5.0}, Cas{4.9, 0.1, 5.0}}) {
        int appels = 0;
        const auto courbe = [&](double d) {
            ++appels;
            const double e = (1 / d - 1 / c.f) / 0.01;
            return 1 / (1 + e * e);
        };
        const double trouve = ChercherMiseAuPoint(courbe, c.debut, c.fin);
        EXPECT_NEAR(trouve, c.f, 2e-4 * c.f) << c.f;
        EXPECT_LE(appels, 24 + 32);
    }
    // A curve that only rises: the far end; a single distance: itself.
    EXPECT_DOUBLE_EQ(ChercherMiseAuPoint([](double d) { return d; }, 1.0, 2.0), 2.0);
    EXPECT_DOUBLE_EQ(ChercherMiseAuPoint([](double d) { return d; }, 1.5, 1.5), 1.5);
    EXPECT_THROW(ChercherMiseAuPoint([](double d) { return d; }, 0.0, 2.0), std::invalid_argument);
    EXPECT_THROW(ChercherMiseAuPoint([](double d) { return d; }, 2.0, 1.0), std::invalid_argument);
}

TEST(MiseAuPoint, EclatAutourCoupeAuBordDeLImage) {
    std::vector<float> i(5 * 5, 0.0f);
    i[0] = 9;        // (0, 0)
    i[2 * 5 + 3] = 4; // (3, 2)
    EXPECT_EQ(EclatAutour(i, 5, 1, 1, 1), 9);
    EXPECT_EQ(EclatAutour(i, 5, 4, 3, 1), 4);
    EXPECT_EQ(EclatAutour(i, 5, 4, 4, 0), 0);
    EXPECT_EQ(EclatAutour(i, 5, -3, -3, 3), 9);
    EXPECT_EQ(EclatAutour(std::vector<float>(3), 5, 0, 0, 1), 0);
}

// On holograms the engine computes: the search around a point's zone lands
// where a fine scan of the axis finds its brightest light, and its focus is
// the one the zone announces.
TEST(MiseAuPoint, FoyerDUnPointCalcule) {
    SaisieReglages s; // 600 dpi, 632.8 nm, side 300, Z from 1 m to 1.5 m
    for (const THoloObj point : {THoloObj{100, 100, 100}, THoloObj{70, 130, 200}, THoloObj{150, 60, 20}}) {
        const Hologramme h = Calculer({point}, s);
        const THoloProp zone = ZoneDuPoint(point, h.etat.Reglages);
        const double f = point.Z * h.etat.Reglages.PasZ + h.etat.Reglages.PositionZ;
        const int cote = h.optique.Cote;
        Reconstructeur r(2);
        r.Charger(h.niveaux, h.optique);
        std::vector<float> i;
        const auto eclat = [&](double d) {
            r.Intensite(d, i);
            return EclatAutour(i, cote, zone.X, zone.Y, 2);
        };
        const double trouve = ChercherMiseAuPoint(eclat, 0.7 * f, 1.4 * f);
        double dScan = 0;
        float plus = 0;
        for (double d = 0.7 * f; d <= 1.4 * f; d += 0.005 * f) {
            r.Intensite(d, i);
            if (const float v = PicAutour(i, cote, zone.X, zone.Y, 2).valeur; v > plus) plus = v, dScan = d;
        }
        EXPECT_NEAR(trouve, dScan, 0.005 * f) << point.Z;
        EXPECT_GE(eclat(trouve), plus) << point.Z;
        const auto annonce =
            FoyerDUneZone(h.optique.Lambda, f, std::sqrt(static_cast<double>(zone.R2Max)) * h.optique.Pas);
        EXPECT_NEAR(trouve, annonce.Pic, 0.04 * f) << point.Z;
    }
}

} // namespace
} // namespace zonaplot::reconstruction
