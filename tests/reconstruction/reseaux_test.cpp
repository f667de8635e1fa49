// Gratings, whose light has a closed form. A grating of period P lit by a
// plane wave images itself at the Talbot distance, where each of its plane
// waves has turned by a whole number of turns (exactly so for the
// fundamental: 1 / (1/lambda - sqrt(1/lambda^2 - 1/P^2))), and again shifted
// by half a period at half that distance. Beyond the band limit, its
// diffracted waves are cut and only the undiffracted light is left. An
// endless grating is what the periodic plate models.
#include "core/reconstruction/reconstructeur.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <string>

using namespace zonaplot::reconstruction;

namespace {

struct CasReseau {
    std::string nom;
    int cote;
    int periodeX; // pixels; 0: no grating across
    int periodeY; // pixels; 0: no grating down
};

double Onde(int k, int periode) {
    // k modulo the period: cos(pi/2) and cos(5 pi/2) round differently, and
    // 127.5 would then give 128 in one period and 127 in the next.
    return periode == 0 ? 1.0
                        : 0.5 + 0.5 * std::cos(2 * std::numbers::pi * (k % periode) / periode);
}

// Levels of the grating (a separable product), and its amplitude
// transmittance as printed.
std::vector<uint8_t> Reseau(const CasReseau& c) {
    std::vector<uint8_t> n(static_cast<size_t>(c.cote) * static_cast<size_t>(c.cote));
    for (int y = 0; y < c.cote; ++y)
        for (int x = 0; x < c.cote; ++x)
            n[static_cast<size_t>(y * c.cote + x)] =
                static_cast<uint8_t>(std::lround(255 * Onde(x, c.periodeX) * Onde(y, c.periodeY)));
    return n;
}

double Talbot(const Optique& o, int periode) {
    const double f = 1 / (periode * o.Pas);
    return 1 / (1 / o.Lambda - std::sqrt(1 / (o.Lambda * o.Lambda) - f * f));
}

// The periods leave enough periods on the plate for the band limit to keep
// every harmonic of the printed levels at the Talbot distance.
class Reseaux : public testing::TestWithParam<CasReseau> {};

TEST_P(Reseaux, AutoImageALaDistanceDeTalbotEtDecaleeALaMoitie) {
    const CasReseau c = GetParam();
    const Optique o{c.cote, 0.0254 / 600, 632.8e-9, true};
    const std::vector<uint8_t> niveaux = Reseau(c);
    Reconstructeur r(2);
    r.Charger(niveaux, o);
    const int periode = c.periodeX != 0 ? c.periodeX : c.periodeY;
    const double zt = Talbot(o, periode);
    ASSERT_LT(zt, DistanceMax(o));
    std::vector<float> i;
    // Half a period is a whole number of pixels for even periods only.
    for (const int demi : {0, 1}) {
        if (demi == 1 && periode % 2 != 0) continue;
        r.Intensite(demi == 1 ? zt / 2 : zt, i);
        double ecart = 0;
        for (int y = 0; y < c.cote; ++y)
            for (int x = 0; x < c.cote; ++x) {
                // Half a period further along each grating at half the distance.
                const int xs = c.periodeX == 0 ? x : (x + demi * c.periodeX / 2) % c.cote;
                const int ys = c.periodeY == 0 ? y : (y + demi * c.periodeY / 2) % c.cote;
                const double t = niveaux[static_cast<size_t>(ys * c.cote + xs)] / 255.0;
                ecart = std::max(ecart, std::abs(i[static_cast<size_t>(y * c.cote + x)] - t * t));
            }
        EXPECT_LT(ecart, 1e-5) << (demi == 1 ? "à mi-distance" : "à la distance de Talbot");
    }
    // A quarter of the way, the picture is not the grating's.
    r.Intensite(zt / 4, i);
    double ecart = 0;
    for (size_t k = 0; k < i.size(); ++k)
        ecart = std::max(ecart, std::abs(i[k] - std::pow(niveaux[k] / 255.0, 2)));
    EXPECT_GT(ecart, 0.05);
}

INSTANTIATE_TEST_SUITE_P(Reconstruction, Reseaux,
                         testing::Values(CasReseau{"en_travers", 256, 8, 0},
                                         CasReseau{"en_hauteur", 256, 0, 8},
                                         CasReseau{"croise", 256, 8, 8},
                                         CasReseau{"cote_impair", 255, 5, 0},
                                         CasReseau{"cote_impair_croise", 255, 5, 5}),
                         [](const auto& info) { return info.param.nom; });

// The band limit cuts the waves whose light would move sideways by more than
// half the plate: a 16-pixel grating on 256 pixels keeps its diffracted
// waves up to about DistanceMax / 2, and loses them beyond, leaving the
// square of its mean transmittance everywhere.
TEST(Reconstruction, LimiteDeBandeCoupeLesOndesDiffracteesAuDela) {
    const CasReseau c{"", 256, 16, 0};
    const Optique o{c.cote, 0.0254 / 600, 632.8e-9, true};
    const std::vector<uint8_t> niveaux = Reseau(c);
    double moyenne = 0;
    for (const uint8_t n : niveaux)
        moyenne += n / 255.0;
    moyenne /= static_cast<double>(niveaux.size());
    Reconstructeur r(2);
    r.Charger(niveaux, o);
    std::vector<float> i;
    const auto etendue = [&] {
        const auto [bas, haut] = std::minmax_element(i.begin(), i.end());
        return *haut - *bas;
    };
    r.Intensite(DistanceMax(o) * 0.45, i);
    EXPECT_GT(etendue(), 0.05);
    r.Intensite(DistanceMax(o) * 0.55, i);
    EXPECT_LT(etendue(), 1e-4);
    EXPECT_NEAR(i[0], moyenne * moyenne, 1e-4);
}

} // namespace
