#pragma once
// The cosine of the pixel terms, in extended precision. An argument beyond
// ±2^63 counts as 0 (it carries no phase information at that magnitude).
//
// The library's long double cosine is accurate but slow (it reduces every
// argument as if it could be huge). The arguments of the pixel terms stay
// within a few million radians, so this one reduces by multiples of pi/128
// with a four-part constant (exact products for |x| < 2^30), then combines
// the tabulated cos and sin of the multiple (kept to about 117 bits) with
// short Taylor series of the remainder h, |h| <= pi/256. The multiples of pi/2 hold exact 0 and ±1, so
// the result keeps its relative accuracy near the zeros of the cosine.
// Larger arguments go to the library.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "arithmetique.h"

namespace zonaplot {

namespace cosinus_detail {

struct CosSin {
    Etendu C, S;         // rounded to the 64-bit mantissa
    double CBas, SBas;   // what the rounding left out
};
// cos and sin of k * pi / 128, k = 0..255.
extern const CosSin TableCosSin[256];

inline constexpr Etendu InversePas = 0xa2f9836e4e44152ap-58L;  // 128 / pi
// pi / 128 = P1 + P2 + P3 + P4; P1 to P3 hold 28 significant bits each, so
// their products by k (|k| < 2^36) are exact.
inline constexpr Etendu P1 = 0xc90fdaa000000000p-69L;
inline constexpr Etendu P2 = 0x885a308000000000p-99L;
inline constexpr Etendu P3 = 0xd313198000000000p-127L;
inline constexpr Etendu P4 = 0xa2e03707344a4094p-155L;
inline constexpr Etendu Arrondisseur = 0xc000000000000000p0L;  // 3 * 2^62
inline constexpr Etendu LimiteRapide = 0x8000000000000000p-33L;  // 2^30

} // namespace cosinus_detail

inline Etendu CosEtendu(Etendu x) {
    using namespace cosinus_detail;
    constexpr Etendu limite = 9223372036854775808.0L; // 2^63
    if (!(x > -LimiteRapide && x < LimiteRapide)) {
        if (!(x > -limite && x < limite)) return 0;
        return std::cos(x);
    }
    // k = nearest integer to x * 128 / pi: adding 3 * 2^62 leaves no bit
    // below the units, and the low bits of the sum's mantissa are k mod 2^64.
    const Etendu decale = x * InversePas + Arrondisseur;
    uint64_t mantisse;
    std::memcpy(&mantisse, &decale, sizeof mantisse);
    const Etendu k = decale - Arrondisseur;
    const Etendu h = (((x - k * P1) - k * P2) - k * P3) - k * P4;
    const Etendu z = h * h;
    const Etendu cosMoins1 =
        z * (-0.5L + z * (0x1.5555555555555p-5 + z * (-0x1.6c16c16c16c17p-10 + z * 0x1.a01a01a01a01ap-16)));
    const Etendu sinus =
        h + (h * z) * (-0x1.5555555555555p-3 + z * (0x1.1111111111111p-7 + z * -0x1.a01a01a01a01ap-13));
    const CosSin& t = TableCosSin[mantisse & 255u];
    // The low parts matter where the result is much smaller than C.
    return t.C + ((t.C * cosMoins1 - t.S * sinus) + (t.CBas - t.SBas * h));
}

} // namespace zonaplot
