/*
 * Tests LireReglages, which turns the entered texts into settings: defaults, margin arithmetic,
 * the choice of extent mode, phase inversion and white background, the locale's decimal separator,
 * and failures. On a failure, the reading stops with an error that quotes the text and the field;
 * taille is written as soon as CoteHolo has been read, so it survives failures of the fields read
 * after it. The expected values are compared exactly, so each is computed the same way the reader
 * computes it, often through long double narrowed to double.
 */
#include "core/reglages.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/erreurs.h"

using namespace zonaplot;

namespace {

TEST(Reglages, ValeursParDefaut) {
    int32_t taille = 0;
    const ReglagesHolo r = LireReglages(SaisieReglages{}, taille);
    EXPECT_EQ(taille, 300);
    EXPECT_EQ(r.ResImp, 600);
    // The step is an inch (0.0254 m) over the resolution, computed in long double and then
    // narrowed, so exact equality needs that same expression.
    EXPECT_EQ(r.Pas, static_cast<double>(0.0254L / 600));
    EXPECT_NEAR(r.Pas, 4.2333e-5, 1e-9);
    EXPECT_EQ(r.Marge, 60);
    EXPECT_EQ(r.PasZ, 0.0025);
    EXPECT_EQ(r.PositionZ, 1.0);
    EXPECT_EQ(r.Lambda, static_cast<double>(632.8L / 1000000000));
    EXPECT_EQ(r.Etendue, 6.0);
    EXPECT_TRUE(r.Limiter);
    EXPECT_EQ(r.Mode, ModeEtendue::NbLambdas);
    EXPECT_EQ(r.PhasePi, 0.0);
    EXPECT_EQ(r.Seuil, 1e-7);
}

struct CasMarge {
    // Object size and hologram side in, expected margin out.
    int32_t tailleObjet, cote, marge;
};

class Marge : public testing::TestWithParam<CasMarge> {};

TEST_P(Marge, TronqueeEnPrecisionEtendue) {
    EXPECT_EQ(CalculerMarge(GetParam().tailleObjet, GetParam().cote), GetParam().marge);
}

INSTANTIATE_TEST_SUITE_P(Cas, Marge,
                         testing::Values(CasMarge{16, 300, 125}, CasMarge{22, 300, 116},
                                         CasMarge{41, 200, 58}, CasMarge{100, 300, 0},
                                         CasMarge{60, 300, 60}, CasMarge{0, 300, 150},
                                         CasMarge{150, 300, -75}));

TEST(Reglages, ModeEtInverseEtFondBlanc) {
    SaisieReglages s;
    int32_t t;
    // NbLambdas is still set from the defaults, so this checks that RayonPix takes precedence.
    s.RayonPix = true; // "Rayon (pix)" wins over "Nb lambdas"
    EXPECT_EQ(LireReglages(s, t).Mode, ModeEtendue::RayonPix);
    s.RayonPix = false;
    s.NbLambdas = false;
    EXPECT_EQ(LireReglages(s, t).Mode, ModeEtendue::TailleMinLambda); // no button selected
    s.InverserCouleurs = true;
    s.FondBlanc = true;
    const ReglagesHolo r = LireReglages(s, t);
    // Inverting the colours gives a phase of π, and a white background drops the threshold from
    // 1e-7 to 0.
    EXPECT_EQ(r.PhasePi, M_PI);
    EXPECT_EQ(r.Seuil, 0.0);
}

TEST(Reglages, SeparateurDeLaLocale) {
    SaisieReglages s;
    s.Separateur = ',';
    s.TailleZ = "0,5";
    s.Lambda = "632,8";
    int32_t t;
    EXPECT_EQ(LireReglages(s, t).Lambda, static_cast<double>(632.8L / 1000000000));
    // A point is read too, whatever the user's separator; two separators are not.
    s.Lambda = "632.8";
    EXPECT_EQ(LireReglages(s, t).Lambda, static_cast<double>(632.8L / 1000000000));
    s.Lambda = "6,32.8";
    EXPECT_THROW(LireReglages(s, t), ErreurConversion);
}

// A failing field stops the reading; what was read before keeps its effect.
struct CasEchec {
    const char* champ;
    // Whether CoteHolo has been read, and taille set to 500, before this field fails; the table
    // puts ResImp, TailleZ, PositionZ and CoteHolo before it.
    bool tailleHoloLue;
    Reglage reglage;
};

class EchecDeLecture : public testing::TestWithParam<CasEchec> {};

TEST_P(EchecDeLecture, GardeCeQuiAEteLu) {
    SaisieReglages s;
    s.CoteHolo = "500";
    const std::string champ = GetParam().champ;
    // Any name not listed falls through to Etendue.
    std::string* cible = champ == "ResImp"        ? &s.ResImp
                         : champ == "TailleZ"     ? &s.TailleZ
                         : champ == "PositionZ"   ? &s.PositionZ
                         : champ == "CoteHolo"    ? &s.CoteHolo
                         : champ == "TailleObjet" ? &s.TailleObjet
                         : champ == "Lambda"      ? &s.Lambda
                                                  : &s.Etendue;
    *cible = "x";
    // 123 is a sentinel showing whether taille was written before the failure.
    int32_t taille = 123;
    try {
        LireReglages(s, taille);
        FAIL() << "pas d'erreur";
    } catch (const ErreurConversion& e) {
        // The text refused first, then the field's name.
        EXPECT_EQ(std::string(e.what()).rfind("« x »", 0), 0u);
        EXPECT_NE(std::string(e.what()).find(std::string(s.Noms(GetParam().reglage)) + " attend un nombre"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_EQ(taille, GetParam().tailleHoloLue ? 500 : 123) << champ;
}

INSTANTIATE_TEST_SUITE_P(Cas, EchecDeLecture,
                         testing::Values(CasEchec{"ResImp", false, Reglage::ResImp},
                                         CasEchec{"TailleZ", false, Reglage::TailleZ},
                                         CasEchec{"PositionZ", false, Reglage::PositionZ},
                                         CasEchec{"CoteHolo", false, Reglage::CoteHolo},
                                         CasEchec{"TailleObjet", true, Reglage::TailleObjet},
                                         CasEchec{"Lambda", true, Reglage::Lambda},
                                         CasEchec{"Etendue", true, Reglage::Etendue}));

// "0" is read as a number; the division by zero comes after CoteHolo has been read, which is why
// taille is 77.
TEST(Reglages, ResolutionNulleApresLaTaille) {
    SaisieReglages s;
    s.ResImp = "0";
    s.CoteHolo = "77";
    int32_t taille = 0;
    try {
        LireReglages(s, taille);
        FAIL() << "pas d'erreur";
    } catch (const ErreurFlottante& e) {
        EXPECT_EQ(e.nature(), ErreurFlottante::Nature::DivisionParZero);
        EXPECT_STREQ(e.what(), "Division par zéro en virgule flottante. « Résolution (ppp) » vaut 0 ; il faut un "
                               "entier d'au moins 1 (points par pouce)");
    }
    EXPECT_EQ(taille, 77);
}

} // namespace
