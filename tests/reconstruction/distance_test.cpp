// Distances as the user types them, and those the sampling refuses.
#include "core/reconstruction/distance.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace zonaplot::reconstruction;

namespace {

TEST(Distance, PointOuVirgule) {
    struct Cas {
        const char* texte;
        double attendu;
    };
    for (const Cas c : {Cas{"1.25", 1.25}, Cas{"1,25", 1.25}, Cas{" 2 ", 2.0}, Cas{"5e-1", 0.5},
                        Cas{"-0,5", -0.5}}) {
        EXPECT_DOUBLE_EQ(LireDistance(c.texte), c.attendu) << c.texte;
    }
}

TEST(Distance, TexteQuiNEstPasUnNombre) {
    for (const char* texte : {"", "abc", "nan", "NaN", "inf", "1.2.3", "1,2,3", "1.5m", "1e999"}) {
        try {
            LireDistance(texte);
            ADD_FAILURE() << texte << " accepté";
        } catch (const ErreurReconstruction& e) {
            EXPECT_NE(std::string(e.what()).find(texte), std::string::npos) << e.what();
        }
    }
}

TEST(Distance, HorsDesConditionsDEchantillonnage) {
    // 300 pixels at 600 ppp, 632.8 nm: the plate is 12.7 mm wide, and the
    // band limit keeps 8 samples up to 12.7^2 / (16 x 632.8e-9) mm = 15.9 m.
    const Optique o{300, 0.0254 / 600, 632.8e-9};
    EXPECT_NEAR(DistanceMax(o), 15.93, 0.01);
    EXPECT_NEAR(ResolutionLaterale(o, 1.0), 632.8e-9 / 0.0127, 1e-12);
    struct Cas {
        double distance;
        const char* extrait;
    };
    for (const Cas c : {Cas{0.0, "positive et non nulle"}, Cas{-1.0, "positive et non nulle"},
                        Cas{std::nan(""), "pas un nombre"}, Cas{16.0, "dépasse"},
                        Cas{std::numeric_limits<double>::infinity(), "dépasse"}}) {
        try {
            VerifierDistance(c.distance, o, ',');
            ADD_FAILURE() << c.distance << " acceptée";
        } catch (const ErreurReconstruction& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find(c.extrait), std::string::npos) << m;
            // The message says what is allowed, with the caller's separator.
            EXPECT_NE(m.find("entre 0 (exclu) et 15,9 m"), std::string::npos) << m;
        }
    }
    for (const double d : {1e-9, 1.0, 15.9})
        EXPECT_NO_THROW(VerifierDistance(d, o)) << d;
}

TEST(Distance, PlaqueSansTaillePasOuLongueurDOnde) {
    for (const Optique o : {Optique{0, 1e-4, 6e-7}, Optique{10, 0, 6e-7}, Optique{10, 1e-4, -6e-7},
                            Optique{10, std::nan(""), 6e-7}}) {
        EXPECT_THROW(VerifierOptique(o), ErreurReconstruction);
        EXPECT_THROW(VerifierDistance(1.0, o), ErreurReconstruction);
    }
}

TEST(Distance, Longueurs) {
    EXPECT_EQ(TexteLongueur(1.25), "1.25 m");
    EXPECT_EQ(TexteLongueur(15.93, ','), "15,9 m");
    EXPECT_EQ(TexteLongueur(0.0498), "49.8 mm");
    EXPECT_EQ(TexteLongueur(4.23e-5), "42.3 µm");
}

} // namespace
