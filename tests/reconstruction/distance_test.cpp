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
    // 300 pixels at 600 ppp, 632.8 nm: the plate is 12.7 mm wide in a grid
    // of 25.4 mm, and the band limit keeps 8 samples of the grid up to
    // 25.4^2 / (16 x 632.8e-9) mm = 63.72 m; from one wavelength on.
    const Optique o{300, 0.0254 / 600, 632.8e-9};
    EXPECT_NEAR(DistanceMax(o), 63.7207, 1e-4);
    EXPECT_DOUBLE_EQ(DistanceMin(o), 632.8e-9);
    // Periodic, the grid is the plate: a quarter of that.
    EXPECT_NEAR(DistanceMax({300, 0.0254 / 600, 632.8e-9, true}), 63.7207 / 4, 1e-4);
    struct Cas {
        double distance;
        const char* extrait;
        const char* plage; // the allowed range, as the message writes it
    };
    const double infini = std::numeric_limits<double>::infinity();
    for (const Cas c : {Cas{0.0, "positive et non nulle", "entre 632,8 nm et 63,72 m"},
                        Cas{-1.0, "positive et non nulle", "entre 632,8 nm et 63,72 m"},
                        Cas{std::nan(""), "pas un nombre", "entre 632,8 nm et 63,72 m"},
                        Cas{1e-9, "La distance 1 nm est plus courte qu'une longueur d'onde",
                            "entre 632,8 nm et 63,72 m"},
                        Cas{632.7e-9, "La distance 632,7 nm est plus courte",
                            "entre 632,8 nm et 63,72 m"},
                        Cas{63.73, "La distance 63,73 m dépasse", "entre 632,8 nm et 63,72 m"},
                        // As many digits on both sides as the distance has.
                        Cas{63.7208, "La distance 63,7208 m dépasse",
                            "entre 632,8 nm et 63,7207 m"},
                        Cas{infini, "dépasse", "entre 632,8 nm et 63,72 m"}}) {
        try {
            VerifierDistance(c.distance, o, ',');
            ADD_FAILURE() << c.distance << " acceptée";
        } catch (const ErreurReconstruction& e) {
            const std::string m = e.what();
            EXPECT_NE(m.find(c.extrait), std::string::npos) << m;
            // The message says what is allowed, with the caller's separator.
            EXPECT_NE(m.find(c.plage), std::string::npos) << m;
        }
    }
    // The ends as written are allowed: each is rounded inwards.
    for (const double d : {632.8e-9, 1.0, 15.94, 63.72, 63.7207})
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
    EXPECT_EQ(TexteLongueur(632.8e-9), "633 nm");
}

// A distance keeps the digits it was given (up to 6): none invented, none
// lost.
TEST(Distance, DistancesAvecLesChiffresQuIlFaut) {
    struct Cas {
        double metres;
        const char* texte;
    };
    for (const Cas c : {Cas{1.25, "1,25 m"}, Cas{1e-9, "1 nm"}, Cas{15.94, "15,94 m"},
                        Cas{1.234567891, "1,23457 m"}, Cas{0.0498, "49,8 mm"},
                        Cas{2.0, "2 m"}, Cas{632.8e-9, "632,8 nm"}, Cas{1.2e-5, "12 µm"}})
        EXPECT_EQ(TexteDistance(c.metres, ','), c.texte) << c.metres;
}

} // namespace
