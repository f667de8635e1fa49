// The intensity as grey levels: the brightest pixel at 255, the curves.
#include "core/reconstruction/rendu_intensite.h"

#include <gtest/gtest.h>
#include <vector>

using namespace zonaplot::reconstruction;

namespace {

// Checks how RendreGris turns intensities into grey levels, always relative to the brightest
// pixel, which becomes 255. Each case pairs a curve setting with an intensity given as a share of
// that maximum and the grey level expected within one step. The other tests check that a picture
// with no light is all black under every curve, and that grey never falls as intensity rises.
struct CasRendu {
    const char* nom;
    Rendu rendu;
    float relative; // intensity over the maximum
    uint8_t attendu;
};

TEST(RenduIntensite, Courbes) {
    const Rendu lineaire{};
    const Rendu gamma{Contraste::Gamma, 0.5, 3};
    const Rendu log3{Contraste::Logarithmique, 0.5, 3};
    for (const CasRendu c : {CasRendu{"linéaire, moitié", lineaire, 0.5f, 128},
                             CasRendu{"linéaire, zéro", lineaire, 0.0f, 0},
                             CasRendu{"gamma 0,5, quart", gamma, 0.25f, 128},
                             CasRendu{"gamma 0,5, centième", gamma, 0.01f, 26},
                             CasRendu{"log 3 décades, 1/1000", log3, 1e-3f, 0},
                             CasRendu{"log 3 décades, en dessous", log3, 1e-5f, 0},
                             CasRendu{"log 3 décades, 1/10", log3, 0.1f, 170},
                             CasRendu{"log 3 décades, 1/100", log3, 0.01f, 85}}) {
        // The maximum is 8, not 1: the picture is relative to its brightest.
        const std::vector<float> i{8.0f, 8.0f * c.relative};
        std::vector<uint8_t> g(2);
        RendreGris(i, c.rendu, g);
        EXPECT_EQ(g[0], 255) << c.nom;
        EXPECT_NEAR(g[1], c.attendu, 1) << c.nom;
    }
}

TEST(RenduIntensite, SansLumiereToutEstNoir) {
    for (const Contraste m : {Contraste::Lineaire, Contraste::Gamma, Contraste::Logarithmique}) {
        const std::vector<float> i(5, 0.0f);
        // The output is filled with 7 first, so a pixel left unwritten would show up as a failure.
        std::vector<uint8_t> g(5, 7);
        RendreGris(i, Rendu{m, 0.5, 3}, g);
        EXPECT_EQ(g, std::vector<uint8_t>(5, 0));
    }
}

TEST(RenduIntensite, CroissantAvecLIntensite) {
    for (const Contraste m : {Contraste::Lineaire, Contraste::Gamma, Contraste::Logarithmique}) {
        std::vector<float> i;
        // The intensities rise quadratically from 0 to 1, so the steps are tiny near zero; equal
        // neighbouring levels are allowed, but a drop is not.
        for (int k = 0; k <= 1000; ++k)
            i.push_back(static_cast<float>(k * k) * 1e-6f);
        std::vector<uint8_t> g(i.size());
        RendreGris(i, Rendu{m, 0.4, 4}, g);
        for (size_t k = 1; k < g.size(); ++k)
            ASSERT_LE(g[k - 1], g[k]) << k;
        EXPECT_EQ(g.back(), 255);
    }
}

} // namespace
