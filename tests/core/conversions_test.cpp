/*
 * Checks the text-to-number conversions and the decimal formatting of core/conversions with
 * parameterised gtest suites. Each integer case runs both the non-throwing EssayerEntier and the
 * throwing EntierDepuisTexte, and the two must agree. For valid text both yield the value, and for
 * invalid text the throwing form must raise ErreurConversion with a message that quotes the input.
 * Decimal cases do the same with a user separator, and formatting cases compare the text of
 * FormaterDecimal or FormaterReel with an expected string.
 */
#include "core/conversions.h"

#include <gtest/gtest.h>

#include <string>

using namespace zonaplot;

namespace {

// One integer case: the input text, whether it must convert, and the expected value, which is read
// only when valide is true.
struct CasEntier {
    const char* texte;
    bool valide;
    int32_t valeur;
};

class ConversionEntiere : public testing::TestWithParam<CasEntier> {};

TEST_P(ConversionEntiere, ConvertitLeTexteEntier) {
    const CasEntier& c = GetParam();
    int32_t v = 0;
    // ASSERT rather than EXPECT, so a case whose validity is wrong stops before v, which may hold
    // nothing meaningful, is compared.
    ASSERT_EQ(EssayerEntier(c.texte, v), c.valide) << c.texte;
    if (c.valide) {
        EXPECT_EQ(v, c.valeur) << c.texte;
        EXPECT_EQ(EntierDepuisTexte(c.texte), c.valeur);
    } else {
        try {
            EntierDepuisTexte(c.texte);
            // This line is reached only if no exception was thrown, so the case fails when invalid
            // text converts silently.
            FAIL() << "pas d'erreur pour " << c.texte;
        } catch (const ErreurConversion& e) {
            // The message must match exactly, French quotes and spaces included, as built from the
            // input text.
            EXPECT_EQ(e.what(), "« " + std::string(c.texte) + " » n'est pas une valeur entière correcte");
        }
    }
}

// Leading spaces pass but trailing ones do not ("12 "). Hex takes a $ or 0x/0X prefix and a sign.
// Eight hex digits reinterpret as signed bits ("$FFFFFFFF" gives -1), while decimal text above
// INT32_MAX and nine hex digits are rejected.
INSTANTIATE_TEST_SUITE_P(
    Cas, ConversionEntiere,
    testing::Values(CasEntier{"300", true, 300}, CasEntier{"  42", true, 42},
                    CasEntier{"-7", true, -7}, CasEntier{"+7", true, 7},
                    CasEntier{"$1F", true, 31}, CasEntier{"0x10", true, 16},
                    CasEntier{"0X1f", true, 31}, CasEntier{"-$10", true, -16},
                    CasEntier{"$FFFFFFFF", true, -1},
                    CasEntier{"2147483647", true, 2147483647},
                    CasEntier{"-2147483648", true, INT32_MIN},
                    CasEntier{"2147483648", false, 0}, CasEntier{"-2147483649", false, 0},
                    CasEntier{"$100000000", false, 0}, CasEntier{"", false, 0},
                    CasEntier{"   ", false, 0}, CasEntier{"-", false, 0},
                    CasEntier{"12 ", false, 0}, CasEntier{"1.5", false, 0},
                    CasEntier{"1,5", false, 0}, CasEntier{"12a", false, 0},
                    CasEntier{"$", false, 0}, CasEntier{"0x", false, 0},
                    CasEntier{"1e3", false, 0}));

// One decimal case; the separator is the user's preferred one and is passed to the parser.
struct CasDecimal {
    const char* texte;
    char separateur;
    bool valide;
    long double valeur;
};

class ConversionDecimale : public testing::TestWithParam<CasDecimal> {};

TEST_P(ConversionDecimale, ConvertitLeTexteDecimal) {
    const CasDecimal& c = GetParam();
    // Etendu is compared for exact equality against long double literals, so the parsed value must
    // be the nearest extended value.
    Etendu v = 0;
    ASSERT_EQ(EssayerDecimal(c.texte, c.separateur, v), c.valide) << c.texte;
    if (c.valide) {
        EXPECT_EQ(v, c.valeur) << c.texte;
    } else {
        try {
            DecimalDepuisTexte(c.texte, c.separateur);
            FAIL() << "pas d'erreur pour " << c.texte;
        } catch (const ErreurConversion& e) {
            EXPECT_EQ(e.what(), "« " + std::string(c.texte) + " » n'est pas une valeur décimale correcte");
        }
    }
}

// Unlike integers, spaces on both sides are accepted here (" -1.25 "). Exponents in either case,
// lone leading or trailing separators, inf, nan and out-of-range exponents are covered.
INSTANTIATE_TEST_SUITE_P(
    Cas, ConversionDecimale,
    testing::Values(CasDecimal{"632.8", '.', true, 632.8L}, CasDecimal{"632,8", ',', true, 632.8L},
                    // Either separator is read, whatever the user's; only one of them.
                    CasDecimal{"632.8", ',', true, 632.8L}, CasDecimal{"0,5", '.', true, 0.5L},
                    CasDecimal{"1,2.3", '.', false, 0}, CasDecimal{"1.000,5", ',', false, 0},
                    CasDecimal{" -1.25 ", '.', true, -1.25L}, CasDecimal{"+3", '.', true, 3.0L},
                    CasDecimal{"5.", '.', true, 5.0L}, CasDecimal{".5", '.', true, 0.5L},
                    CasDecimal{"1e3", '.', true, 1000.0L}, CasDecimal{"2,5E-3", ',', true, 0.0025L},
                    CasDecimal{"1E+2", '.', true, 100.0L}, CasDecimal{"", '.', false, 0},
                    CasDecimal{".", '.', false, 0}, CasDecimal{"1e", '.', false, 0},
                    CasDecimal{"1.2.3", '.', false, 0}, CasDecimal{"1 000", '.', false, 0},
                    CasDecimal{"1,000.5", '.', false, 0}, CasDecimal{"abc", '.', false, 0},
                    CasDecimal{"inf", '.', false, 0}, CasDecimal{"nan", '.', false, 0},
                    CasDecimal{"1e99999", '.', false, 0}));

TEST(ConversionDecimale, LaValeurEstArrondieEnPrecisionEtendue) {
    // 0.1 must be the extended value nearest to 1/10, not the double one.
    EXPECT_EQ(DecimalDepuisTexte("0.1", '.'), 0.1L);
    // 0.1 rounded to double differs from 0.1L, so this check fails if the text went through a
    // double on the way.
    EXPECT_NE(DecimalDepuisTexte("0.1", '.'), static_cast<long double>(0.1));
}

// One formatting case: a value, the maximum number of decimals, the separator and the exact text
// wanted.
struct CasFormat {
    long double valeur;
    int decimales;
    char separateur;
    const char* attendu;
};

class Formatage : public testing::TestWithParam<CasFormat> {};

TEST_P(Formatage, SuitLeMotif) {
    const CasFormat& c = GetParam();
    EXPECT_EQ(FormaterDecimal(c.valeur, c.decimales, c.separateur), c.attendu)
        << static_cast<double>(c.valeur);
}

// Trailing zeros and a bare separator are dropped ("1", "10"). A value that rounds to zero prints
// "0", never "-0" (-0.0004). Large values stay in plain notation ("1000000").
INSTANTIATE_TEST_SUITE_P(
    Cas, Formatage,
    testing::Values(CasFormat{1.0L, 3, '.', "1"}, CasFormat{1.025L, 3, '.', "1.025"},
                    CasFormat{1.25L, 3, ',', "1,25"}, CasFormat{1.5L, 3, '.', "1.5"},
                    CasFormat{0.0004L, 3, '.', "0"}, CasFormat{0.0005L, 3, '.', "0.001"},
                    CasFormat{-0.0004L, 3, '.', "0"}, CasFormat{-2.5L, 3, '.', "-2.5"},
                    CasFormat{9.9996L, 3, '.', "10"}, CasFormat{123.4567L, 3, '.', "123.457"},
                    CasFormat{12.345L, 1, '.', "12.3"}, CasFormat{2.96L, 1, ',', "3"},
                    CasFormat{0.04L, 1, '.', "0"}, CasFormat{0.05L, 1, '.', "0.1"},
                    CasFormat{1000000.0L, 1, '.', "1000000"}));

// FormaterReel takes a double and only a separator; these cases show short values printed in full
// with the chosen separator.
TEST(Formatage, ReelsDesChampsALaDemarrage) {
    EXPECT_EQ(FormaterReel(0.5, ','), "0,5");
    EXPECT_EQ(FormaterReel(632.8, '.'), "632.8");
    EXPECT_EQ(FormaterReel(632.8, ','), "632,8");
}

} // namespace
