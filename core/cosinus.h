#pragma once
// The cosine of the pixel terms, in extended precision. An argument beyond
// ±2^63 counts as 0 (it carries no phase information at that magnitude).
#include <cmath>

#include "arithmetique.h"

namespace zonaplot {

inline Etendu CosEtendu(Etendu x) {
    constexpr Etendu limite = 9223372036854775808.0L; // 2^63
    if (!(x > -limite && x < limite)) return 0;
    return std::cos(x);
}

} // namespace zonaplot
