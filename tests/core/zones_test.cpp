/*
 * Tests that ZoneDuPoint maps an object point to a zone's centre, phase coefficient and squared
 * radius, and that ConstruireZones applies it to each point in turn. Every case turns a
 * SaisieReglages into settings through LireReglages, changing only the fields it needs. Further
 * suites check the radius under each ModeEtendue, the wide values kept on very large plates, and
 * that faulty settings stop the computation with an ErreurFlottante of the expected nature.
 */
#include "core/zones.h"

#include <gtest/gtest.h>

#include "core/erreurs.h"

using namespace zonaplot;

namespace {

// The size that LireReglages writes back is dropped; these tests only need the settings.
ReglagesHolo Reglages(SaisieReglages s = {}) {
    int32_t taille;
    return LireReglages(s, taille);
}

// Exactly one of the three mode flags ends up true, so the chosen mode alone decides how Etendue
// is read.
SaisieReglages EnMode(ModeEtendue mode, const char* etendue) {
    SaisieReglages s;
    s.NbLambdas = mode == ModeEtendue::NbLambdas;
    s.RayonPix = mode == ModeEtendue::RayonPix;
    s.TailleMinLambda = mode == ModeEtendue::TailleMinLambda;
    s.Etendue = etendue;
    return s;
}

TEST(Zones, CentreEtCoefficient) {
    const ReglagesHolo r = Reglages();
    // With the default settings a centre is 60 + 0.9 × the coordinate: 0 gives 60, 100 gives 150
    // and 200 gives 240.
    const THoloProp centre = ZoneDuPoint({100, 100, 0}, r);
    EXPECT_EQ(centre.X, 150);
    EXPECT_EQ(centre.Y, 150);
    // The exact float comparison fixes the coefficient to the bit; the EXPECT_NEAR below gives its
    // value in readable form.
    EXPECT_EQ(centre.Coef, 0.00889709685f);
    EXPECT_NEAR(centre.Coef, 0.0088971, 1e-7);
    const THoloProp coinHaut = ZoneDuPoint({0, 0, 50}, r);
    EXPECT_EQ(coinHaut.X, 60);
    EXPECT_EQ(coinHaut.Y, 60);
    const THoloProp coinBas = ZoneDuPoint({200, 200, 50}, r);
    EXPECT_EQ(coinBas.X, 240);
    EXPECT_EQ(coinBas.Y, 240);
    // Depth changes only the phase coefficient, never the centre.
    EXPECT_EQ(ZoneDuPoint({0, 0, 200}, r).X, 60);
    EXPECT_LT(ZoneDuPoint({0, 0, 200}, r).Coef, coinHaut.Coef);
}

// One radius case: the mode, its extent as text, the depth Z and the expected R2Max.
struct CasRayon {
    ModeEtendue mode;
    const char* etendue;
    uint8_t z;
    int32_t r2Max;
};

class RayonDesZones : public testing::TestWithParam<CasRayon> {};

TEST_P(RayonDesZones, SelonLeMode) {
    const CasRayon& c = GetParam();
    // The point stays at (100, 100), so only the mode, the extent and Z vary between cases.
    const ReglagesHolo r = Reglages(EnMode(c.mode, c.etendue));
    EXPECT_EQ(ZoneDuPoint({100, 100, c.z}, r).R2Max, c.r2Max)
        << c.etendue << " at Z " << int(c.z);
}

// In pixels the radius is squared whatever Z is: "80.9" still gives 6400 and "-5" gives 25. In
// wavelengths, "6" grows with depth (4060, 5075, 6091), and "0.25" gives an empty zone.
INSTANTIATE_TEST_SUITE_P(
    Cas, RayonDesZones,
    testing::Values(CasRayon{ModeEtendue::NbLambdas, "6", 0, 4060},
                    CasRayon{ModeEtendue::NbLambdas, "6", 100, 5075},
                    CasRayon{ModeEtendue::NbLambdas, "6", 200, 6091},
                    CasRayon{ModeEtendue::NbLambdas, "0.25", 100, 0},
                    CasRayon{ModeEtendue::RayonPix, "80", 0, 6400},
                    CasRayon{ModeEtendue::RayonPix, "80", 200, 6400},
                    CasRayon{ModeEtendue::RayonPix, "80.9", 100, 6400},
                    CasRayon{ModeEtendue::RayonPix, "-5", 100, 25},
                    CasRayon{ModeEtendue::RayonPix, "0", 100, 0},
                    CasRayon{ModeEtendue::TailleMinLambda, "2", 0, 30625},
                    CasRayon{ModeEtendue::TailleMinLambda, "2", 100, 47961},
                    CasRayon{ModeEtendue::TailleMinLambda, "2", 200, 69169}));

// R2Max is still filled in when Limiter is false.
TEST(Zones, RayonCalculeMemeSansLimite) {
    SaisieReglages s = EnMode(ModeEtendue::RayonPix, "80");
    s.Limiter = false;
    EXPECT_EQ(ZoneDuPoint({1, 2, 3}, Reglages(s)).R2Max, 6400);
}

TEST(Zones, RayonAuDelaDe32BitsGardeLesBitsBas) {
    // 100000² = 10^10 does not fit 32 bits: its low 32 bits remain.
    const ReglagesHolo r = Reglages(EnMode(ModeEtendue::RayonPix, "100000"));
    EXPECT_EQ(ZoneDuPoint({0, 0, 0}, r).R2Max, static_cast<int32_t>(10000000000LL & 0xFFFFFFFF));
}

// On either side of the largest side whose zones keep the 16- and 32-bit
// rule: beyond it, centres and squared radii keep their whole values, within
// the bounds that keep the pixel loops' arithmetic in 64 bits.
struct CasGrandCote {
    // nom names the generated test. cote, tailleObjet and etendue are read as text, like the other
    // settings.
    const char* nom;
    const char* cote;
    const char* tailleObjet;
    ModeEtendue mode;
    const char* etendue;
    THoloObj point;
    // Expected results are 64-bit so that the centres and radii beyond 32 bits can be stated
    // whole.
    int64_t x, y, r2Max;
};

class ZonesDesGrandesPlaques : public testing::TestWithParam<CasGrandCote> {};

TEST_P(ZonesDesGrandesPlaques, CentresEtRayons) {
    const CasGrandCote& c = GetParam();
    SaisieReglages s = EnMode(c.mode, c.etendue);
    s.CoteHolo = c.cote;
    s.TailleObjet = c.tailleObjet;
    // The print resolution is the same for every large-plate case.
    s.ResImp = "4000";
    const THoloProp z = ZoneDuPoint(c.point, Reglages(s));
    EXPECT_EQ(z.X, c.x) << c.nom;
    EXPECT_EQ(z.Y, c.y) << c.nom;
    EXPECT_EQ(z.R2Max, c.r2Max) << c.nom;
}

// The name generator turns each nom into the test's name, so a failure points straight at its
// case.
INSTANTIATE_TEST_SUITE_P(
    Cas, ZonesDesGrandesPlaques,
    testing::Values(
        // Object size 200 %: margin -16383, centre 49150 kept as its low 16 bits.
        CasGrandCote{"centre_16_bits", "32767", "200", ModeEtendue::RayonPix, "5", {200, 0, 0}, 49150 - 65536,
                     -16383, 25},
        // Margin -16384, scale 327.68: 200 x 327.68 - 16384 = 49152 kept whole.
        CasGrandCote{"centre_32_bits", "32768", "200", ModeEtendue::RayonPix, "5", {200, 0, 0}, 49152, -16384, 25},
        CasGrandCote{"plaque_131072", "131072", "100", ModeEtendue::RayonPix, "5", {200, 100, 0}, 131072, 65536, 25},
        // 60000² = 3.6e9: its low 32 bits (negative, an empty disc) up to
        // 32767 pixels, whole beyond.
        CasGrandCote{"rayon_bas_32_bits", "32767", "100", ModeEtendue::RayonPix, "60000", {0, 0, 0}, 0, 0,
                     3600000000LL - 4294967296LL},
        CasGrandCote{"rayon_64_bits", "40000", "100", ModeEtendue::RayonPix, "60000", {0, 0, 0}, 0, 0, 3600000000LL},
        // A radius of 2^31 or more gives the bound 2^62 (a radius of 2^31 pixels).
        CasGrandCote{"rayon_borne", "40000", "100", ModeEtendue::RayonPix, "-3e12", {0, 0, 0}, 0, 0, int64_t{1} << 62},
        // Some 2.6e10 wavelengths: a squared radius near 6.7e18, between 2^62
        // and 2^63 (beyond 2^63 the truncation fails, as on any plate).
        CasGrandCote{"carre_borne", "40000", "100", ModeEtendue::NbLambdas, "26000000000", {0, 0, 0}, 0, 0,
                     int64_t{1} << 62},
        // Object size 10^7 %: margin -1999980000, scale 20000000; the far
        // centres are brought to +-2^30, the middle one is 20000.
        CasGrandCote{"centres_bornes", "40000", "10000000", ModeEtendue::RayonPix, "5", {0, 200, 0}, -(int64_t{1} << 30),
                     int64_t{1} << 30, 25},
        CasGrandCote{"centre_milieu", "40000", "10000000", ModeEtendue::RayonPix, "5", {100, 100, 0}, 20000, 20000,
                     25}),
    [](const auto& info) { return std::string(info.param.nom); });

// A settings input and a point that must make ZoneDuPoint throw, with the nature of the error it
// must carry.
struct CasFaute {
    const char* nom;
    SaisieReglages saisie;
    THoloObj point;
    ErreurFlottante::Nature nature;
};

class FautesDesZones : public testing::TestWithParam<CasFaute> {};

// Reaching FAIL means no exception was thrown. An exception of any other type escapes the catch,
// and gtest reports it as an error.
TEST_P(FautesDesZones, ArretentLeCalcul) {
    const CasFaute& c = GetParam();
    const ReglagesHolo r = Reglages(c.saisie);
    try {
        ZoneDuPoint(c.point, r);
        FAIL() << c.nom;
    } catch (const ErreurFlottante& e) {
        EXPECT_EQ(e.nature(), c.nature) << c.nom;
    }
}

// The settings are taken by value and one string field is set through a member pointer, so calls
// nest to change several fields.
SaisieReglages Avec(SaisieReglages s, std::string SaisieReglages::*champ, const char* texte) {
    s.*champ = texte;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cas, FautesDesZones,
    testing::Values(
        CasFaute{"etendue sous 0.25", EnMode(ModeEtendue::NbLambdas, "0.2"), {0, 0, 0},
                 ErreurFlottante::Nature::OperationInvalide},
        CasFaute{"profondeur nulle", Avec({}, &SaisieReglages::PositionZ, "0"), {0, 0, 0},
                 ErreurFlottante::Nature::DivisionParZero},
        CasFaute{"lambda nul", Avec(EnMode(ModeEtendue::RayonPix, "5"), &SaisieReglages::Lambda, "0"),
                 {0, 0, 50}, ErreurFlottante::Nature::DivisionParZero},
        CasFaute{"B negatif", Avec(EnMode(ModeEtendue::TailleMinLambda, "0.001"), &SaisieReglages::PositionZ, "100"),
                 {0, 0, 0}, ErreurFlottante::Nature::OperationInvalide},
        CasFaute{"rayon hors 64 bits", EnMode(ModeEtendue::RayonPix, "1e30"), {0, 0, 0},
                 ErreurFlottante::Nature::OperationInvalide},
        CasFaute{"profondeur hors des doubles", Avec(Avec(EnMode(ModeEtendue::RayonPix, "5"), &SaisieReglages::TailleZ, "1e308"), &SaisieReglages::PositionZ, "1.7e308"),
                 {0, 0, 200}, ErreurFlottante::Nature::Debordement}),
    [](const auto& info) {
        // gtest accepts only letters, digits and underscores in parameter names: "etendue sous
        // 0.25" becomes "etendue_sous_0_25".
        std::string n = info.param.nom;
        for (char& ch : n)
            if (ch == ' ' || ch == '.') ch = '_';
        return n;
    });

// The points are spread across the plate and its depths, so a reordering or a shared zone would
// show.
TEST(Zones, UneZoneParPointDansLOrdre) {
    const std::vector<THoloObj> points{{0, 0, 0}, {200, 100, 10}, {100, 200, 200}};
    const auto zones = ConstruireZones(points, Reglages());
    ASSERT_EQ(zones.size(), 3u);
    // Each zone must equal the one ZoneDuPoint gives for the same point on its own. This relies on
    // THoloProp's equality comparison.
    for (size_t k = 0; k < points.size(); ++k) EXPECT_EQ(zones[k], ZoneDuPoint(points[k], Reglages()));
}

} // namespace
