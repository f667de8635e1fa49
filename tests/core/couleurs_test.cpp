/*
 * Tests the colour ramp of core/couleurs. PreparerCouleurs fills an EtatCouleurs from a start and
 * an end position in the eight-colour list plus a black-and-white flag. CouleurNiveau then turns a
 * level from 0 to 255 into a packed colour, using the three per-channel TChgtCoul pairs the
 * preparation left.
 */
#include "core/couleurs.h"

#include <gtest/gtest.h>

using namespace zonaplot;

namespace {

// Positions 0 to 7 in the order that HuitCouleursDansLOrdreDesListes checks against CouleurEcran.
enum Position { NoirP, BlancP, RougeP, VertP, BleuP, JauneP, VioletP, TurquoiseP };

// Red sits in the low byte: Rvb(255, 255, 0) gives 65535.
Couleur Rvb(uint32_t r, uint32_t g, uint32_t b) { return r + 256 * g + 65536 * b; }

struct CasRampe {
    int debut, fin;
    double niveau;
    Couleur attendu;
};

class Rampe : public testing::TestWithParam<CasRampe> {};

TEST_P(Rampe, CouleurDUnNiveau) {
    const CasRampe& c = GetParam();
    EtatCouleurs e;
    PreparerCouleurs(false, c.debut, c.fin, e);
    EXPECT_FALSE(e.HoloNoirBlanc);
    // Levels are truncated per channel: black to white at 127.9 gives 127. White to black at 0.5
    // gives 255 - 0.5 = 254.5, hence 254. Red to blue at 100.5 gives red 154 and blue 100.
    EXPECT_EQ(CouleurNiveau(c.niveau, e.CoulRouge, e.CoulVert, e.CoulBleu), c.attendu)
        << c.debut << "->" << c.fin << " @" << c.niveau;
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Rampe,
    testing::Values(CasRampe{NoirP, BlancP, 127.9, Rvb(127, 127, 127)},
                    CasRampe{NoirP, BlancP, 0, Noir}, CasRampe{NoirP, BlancP, 255, Blanc},
                    CasRampe{BlancP, NoirP, 127.9, Rvb(127, 127, 127)},
                    CasRampe{BlancP, NoirP, 0.5, Rvb(254, 254, 254)},
                    CasRampe{RougeP, BleuP, 100.5, Rvb(154, 0, 100)},
                    CasRampe{JauneP, VioletP, 0, Rvb(255, 255, 0)},
                    CasRampe{JauneP, VioletP, 255, Rvb(255, 0, 255)},
                    CasRampe{JauneP, VioletP, 55, Rvb(255, 200, 55)},
                    CasRampe{TurquoiseP, TurquoiseP, 170.2, Rvb(0, 255, 255)},
                    // A level a few last bits outside 0..255 stays inside the channel range.
                    CasRampe{NoirP, BlancP, -1e-13, Noir},
                    CasRampe{BlancP, NoirP, 255.0000000001, Noir}));

TEST(Rampe, NoirBlancNeToucheQuAuDrapeau) {
    EtatCouleurs e;
    PreparerCouleurs(false, RougeP, BleuP, e);
    // A full copy of the state, taken to show that the second call touches nothing but the flag.
    const EtatCouleurs avant = e;
    PreparerCouleurs(true, VertP, NoirP, e);
    EXPECT_TRUE(e.HoloNoirBlanc);
    EXPECT_EQ(e.CoulRouge, avant.CoulRouge);
    EXPECT_EQ(e.CoulVert, avant.CoulVert);
    EXPECT_EQ(e.CoulBleu, avant.CoulBleu);
}

TEST(Rampe, PositionHorsListeLaisseSaPart) {
    EtatCouleurs e;
    PreparerCouleurs(false, BlancP, NoirP, e); // bases 255, sens -1
    PreparerCouleurs(false, -1, BlancP, e);    // bases kept, sens toward white: 0
    // From white to black, every channel has base 255 and sens -1. A start of -1 keeps the bases,
    // and sens toward white from 255 becomes 0, hence {255, 0}.
    EXPECT_EQ(e.CoulRouge, (TChgtCoul{255, 0}));
    PreparerCouleurs(false, NoirP, 8, e); // bases 0, sens kept
    // Start black sets the base to 0, while the out-of-range end 8 keeps sens 0 from the call
    // before, hence {0, 0}.
    EXPECT_EQ(e.CoulVert, (TChgtCoul{0, 0}));
}

TEST(Rampe, HuitCouleursDansLOrdreDesListes) {
    const char* noms[] = {"Noir", "Blanc", "Rouge", "Vert", "Bleu", "Jaune", "Violet", "Turquoise"};
    // The list order must match the Position enum used by every other test here.
    for (size_t k = 0; k < 8; ++k) EXPECT_EQ(CouleurEcran[k].Nom, noms[k]);
}

} // namespace
