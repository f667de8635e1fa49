#include "core/memoire_modes.h"

#include <gtest/gtest.h>

using namespace zonaplot;

namespace {

// Checks a mode button, as a click would: the two others go off first.
enum class Bouton { Var, Pix, TminL };

struct Panneau {
    MemoireModes memoire;
    std::string etendue = "6";
    Bouton coche = Bouton::Var;

    void Cocher(Bouton b) {
        coche = b;
        EchangerMode(b == Bouton::Var, b == Bouton::Pix, memoire, etendue);
    }
};

TEST(MemoireModes, ChaqueModeGardeSaValeur) {
    Panneau p;
    p.Cocher(Bouton::Pix);
    EXPECT_EQ(p.etendue, "80");
    p.etendue = "120";
    p.Cocher(Bouton::TminL);
    EXPECT_EQ(p.etendue, "2");
    p.Cocher(Bouton::Pix);
    EXPECT_EQ(p.etendue, "120");
    p.Cocher(Bouton::Var);
    EXPECT_EQ(p.etendue, "6");
    EXPECT_EQ(p.memoire.Var, "C");
    EXPECT_EQ(p.memoire.Pix, "120");
    EXPECT_EQ(p.memoire.TminL, "2");
}

TEST(MemoireModes, ModeDejaCourantNeChangeRien) {
    MemoireModes m;
    m.TminL = "C";
    m.Var = "6";
    std::string texte = "3";
    // "Taille min lambda" is already the current mode: no exchange.
    EXPECT_FALSE(EchangerMode(false, false, m, texte));
    EXPECT_EQ(texte, "3");
    EXPECT_EQ(m.Var, "6");
    EXPECT_EQ(m.Pix, "80");
}

TEST(MemoireModes, SansAncienModeRienNEstRange) {
    MemoireModes m{"6", "80", "2"}; // no button holds the marker
    std::string texte = "9";
    EXPECT_TRUE(EchangerMode(false, true, m, texte));
    EXPECT_EQ(texte, "80");
    EXPECT_EQ(m.Var, "6");
    EXPECT_EQ(m.Pix, "C");
    EXPECT_EQ(m.TminL, "2");
}

} // namespace
