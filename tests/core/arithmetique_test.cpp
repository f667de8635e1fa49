/*
 * Checks that the arithmetic helpers raise an ErreurFlottante of a given Nature for division by
 * zero, invalid operations and overflow. It also checks that valid input gives exact results:
 * truncation toward zero, and integers cut to their low 32 or 16 bits and read as signed.
 */
#include "core/arithmetique.h"

#include <gtest/gtest.h>

#include <cfloat>

using namespace zonaplot;
using Nature = ErreurFlottante::Nature;

namespace {

// Runs f and returns the Nature of the ErreurFlottante it throws. If f returns normally, the test
// is marked failed, and Debordement is returned only so the caller still has something to compare.
template <typename F>
Nature NatureDe(F f) {
    try {
        f();
    } catch (const ErreurFlottante& e) {
        return e.nature();
    }
    ADD_FAILURE() << "aucune erreur flottante";
    return Nature::Debordement;
}

TEST(Arithmetique, LesFautesSontDesErreurs) {
    EXPECT_EQ(NatureDe([] { Diviser(1, 0); }), Nature::DivisionParZero);
    EXPECT_EQ(NatureDe([] { Diviser(0, 0); }), Nature::OperationInvalide);
    EXPECT_EQ(NatureDe([] { Racine(-1e-30L); }), Nature::OperationInvalide);
    EXPECT_EQ(NatureDe([] { Tronquer(9.3e18L); }), Nature::OperationInvalide);
    EXPECT_EQ(NatureDe([] { Tronquer(-9.3e18L); }), Nature::OperationInvalide);
    EXPECT_EQ(NatureDe([] { VersDouble(static_cast<Etendu>(DBL_MAX) * 2); }), Nature::Debordement);
    EXPECT_EQ(NatureDe([] { VersSimple(1e39L); }), Nature::Debordement);
}

TEST(Arithmetique, LesValeursValidesPassent) {
    EXPECT_EQ(Diviser(1, 4), 0.25L);
    EXPECT_EQ(Racine(0), 0);
    EXPECT_EQ(Tronquer(-2.9L), -2);
    EXPECT_EQ(Tronquer(2.9L), 2);
    EXPECT_EQ(Tronquer(-9223372036854775808.0L), INT64_MIN);
    EXPECT_EQ(Bas32(0x1'0000'0005LL), 5);
    EXPECT_EQ(Bas32(0xFFFF'FFFFLL), -1);
    // 70000 − 65536 = 4464: only the low 16 bits are kept, so 65535 reads back as −1.
    EXPECT_EQ(Bas16(70000), 4464);
    EXPECT_EQ(Bas16(65535), -1);
    // Underflow is not a fault: a tiny value simply becomes 0.
    EXPECT_EQ(VersSimple(1e-60L), 0.0f);
}

} // namespace
