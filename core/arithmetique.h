#pragma once
// Extended-precision arithmetic with explicit fault detection.
//
// Every real expression of the computation is evaluated in `long double`
// (80-bit x87 format on x86-64: 64-bit mantissa, round to nearest) and only
// then stored, as a double or as a float where the data says so. Faults
// that would silently give NaN or infinity are raised as ErreurFlottante.
#include <cmath>
#include <cstdint>
#include <limits>

#include "erreurs.h"

namespace zonaplot {

using Etendu = long double;

static_assert(std::numeric_limits<Etendu>::digits == 64,
              "the computation needs the 80-bit extended format (64-bit mantissa)");

inline const Etendu PiEtendu = 3.14159265358979323846264338327950288L;

// a / b; a zero divisor is a division by zero (0 / 0 an invalid operation).
inline Etendu Diviser(Etendu a, Etendu b) {
    if (b == 0) {
        throw ErreurFlottante(a == 0 || std::isnan(a) ? ErreurFlottante::Nature::OperationInvalide
                                                       : ErreurFlottante::Nature::DivisionParZero);
    }
    return a / b;
}

// Square root; a negative argument is an invalid operation.
inline Etendu Racine(Etendu a) {
    if (!(a >= 0)) throw ErreurFlottante(ErreurFlottante::Nature::OperationInvalide);
    return std::sqrt(a);
}

// Truncation toward zero into the 64-bit integer range; beyond it (or NaN)
// the operation is invalid.
inline int64_t Tronquer(Etendu a) {
    constexpr Etendu limite = 9223372036854775808.0L; // 2^63
    if (!(a > -limite - 1 && a < limite)) {
        throw ErreurFlottante(ErreurFlottante::Nature::OperationInvalide);
    }
    return static_cast<int64_t>(a);
}

// Storing into a double: a finite value too large for a double overflows.
inline double VersDouble(Etendu a) {
    const double d = static_cast<double>(a);
    if (std::isinf(d) && !std::isinf(a)) throw ErreurFlottante(ErreurFlottante::Nature::Debordement);
    return d;
}

// Storing into a float (single precision), with the same overflow rule.
inline float VersSimple(Etendu a) {
    const float f = static_cast<float>(a);
    if (std::isinf(f) && !std::isinf(a)) throw ErreurFlottante(ErreurFlottante::Nature::Debordement);
    return f;
}

// Low 32 and 16 bits of an integer, as two's complement.
inline int32_t Bas32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }
inline int16_t Bas16(int64_t v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }

} // namespace zonaplot
