/*
 * Adds many terms, each a double plus a smaller rest, to rows of double sums, a vector of lanes at
 * a time. AjouterParRangs gathers its terms by index, and AjouterEnSuite reads them in order,
 * forwards or backwards. Both hand full vectors to AjouterVoies and finish the last n mod Voies
 * sums one at a time with AjoutDirect. AjouterVoies forms each sum in double arithmetic and uses
 * AjoutDirect, in Etendu, only for the lanes whose result might round differently.
 */
#include "moteur_addition.h"

#include <cstring>

#include "core/arithmetique.h"
#include "jeu_instructions.h"

namespace zonaplot::moteur {

namespace {

template <class Bas>
inline double AjoutDirect(double somme, double haut, Bas bas) {
    // The term is formed and added in Etendu, and the result is converted to a double once, at the
    // end.
    return static_cast<double>(static_cast<Etendu>(somme) + (static_cast<Etendu>(haut) + bas));
}

// One vector of additions; the lanes near a rounding boundary are redone
// with the 80-bit unit.
// The types of an instruction set.
#define ZONAPLOT_TYPES_DE(ISA)                   \
    using V [[maybe_unused]] = typename ISA::V;  \
    using I [[maybe_unused]] = typename ISA::I;  \
    [[maybe_unused]] constexpr int Voies = ISA::Voies

template <class Isa>
__attribute__((always_inline)) inline void AjouterVoies(double* somme, const typename Isa::V& th,
                                                        const typename Isa::V& tl) {
    ZONAPLOT_TYPES_DE(Isa);
    V s;
    std::memcpy(&s, somme, sizeof s);
    // a + b = s + th exactly; c = b + tl, rounded; r + d = a + c exactly.
    const V a = s + th, av = a - s;
    const V b = (s - (a - av)) + (th - av);
    const V c = b + tl;
    const V r = a + c, rv = r - a;
    const V d = (a - (r - rv)) + (c - rv);
    // 2^e for r in [2^e, 2^(e+1)); 0 for 0 and the subnormals.
    const V puissance = (V)((I)r & 0x7ff0000000000000);
    const V absD = (V)((I)d & 0x7fffffffffffffff);
    // s keeps the old sums, because somme is overwritten with r before the flagged lanes are
    // redone from s.
    std::memcpy(somme, &r, sizeof r);
    // |d| is at most half an ulp of r, which is 2^(e-53), so lanes are redone when it reaches
    // 2^e(2^-53 - 2^-62). For r zero or subnormal, puissance is 0, so the test always holds and
    // those lanes always take AjoutDirect. The mask bits are visited lowest first, and m &= m - 1
    // clears each in turn.
    for (unsigned m = Isa::Masque(absD >= puissance * (0x1p-53 - 0x1p-62)); m != 0; m &= m - 1) {
        const int k = __builtin_ctz(m);
        somme[k] = AjoutDirect(s[k], th[k], tl[k]);
    }
}

template <class Isa>
__attribute__((always_inline)) inline void AjouterParRangs(double* somme, const double* haut, const float* bas,
                                                           const uint32_t* rangs, size_t n) {
    ZONAPLOT_TYPES_DE(Isa);
    size_t i = 0;
    for (; i + Voies <= n; i += Voies) {
        V th, tl;
        for (int k = 0; k < Voies; ++k) {
            // These are scalar gathers; rangs may repeat or come in any order.
            th[k] = haut[rangs[i + k]];
            tl[k] = bas[rangs[i + k]];
        }
        AjouterVoies<Isa>(somme + i, th, tl);
    }
    for (; i < n; ++i) somme[i] = AjoutDirect(somme[i], haut[rangs[i]], bas[rangs[i]]);
}

// Voies rests from bas (doubles or floats) as doubles.
template <class Isa, class Bas>
__attribute__((always_inline)) inline void ChargerRestes(const Bas* bas, typename Isa::V& tl) {
    if constexpr (sizeof(Bas) == sizeof(double)) {
        std::memcpy(&tl, bas, sizeof tl);
    } else {
        typedef float F __attribute__((vector_size(Isa::Voies * sizeof(float))));
        F f;
        std::memcpy(&f, bas, sizeof f);
        // The float rests are widened lane by lane, and each float is exact as a double.
        tl = __builtin_convertvector(f, typename Isa::V);
    }
}

template <class Isa, class Bas>
__attribute__((always_inline)) inline void AjouterEnSuite(double* somme, const double* haut, const Bas* bas, int pas,
                                                          size_t n) {
    ZONAPLOT_TYPES_DE(Isa);
    size_t i = 0;
    if (pas > 0) {
        for (; i + Voies <= n; i += Voies) {
            V th, tl;
            std::memcpy(&th, haut + i, sizeof th);
            ChargerRestes<Isa>(bas + i, tl);
            AjouterVoies<Isa>(somme + i, th, tl);
        }
    } else {
        for (; i + Voies <= n; i += Voies) {
            V th, tl, thInverse, tlInverse;
            // Backwards, the Voies terms ending at offset -i are loaded and then reversed, so that
            // lane k holds index -(i + k). With Voies 4 and i 0, the load covers -3..0 and the
            // lanes receive 0, -1, -2, -3.
            std::memcpy(&th, haut - i - (Voies - 1), sizeof th);
            ChargerRestes<Isa>(bas - i - (Voies - 1), tl);
            Isa::Inverser(th, thInverse);
            Isa::Inverser(tl, tlInverse);
            AjouterVoies<Isa>(somme + i, thInverse, tlInverse);
        }
    }
    for (; i < n; ++i) {
        // The tail uses the same indexing, +i or -i.
        const ptrdiff_t j = pas > 0 ? static_cast<ptrdiff_t>(i) : -static_cast<ptrdiff_t>(i);
        somme[i] = AjoutDirect(somme[i], haut[j], bas[j]);
    }
}

} // namespace

// Both AjouterSuite overloads share AjouterEnSuite, and ChargerRestes picks the load by the size
// of the rest type.
ZONAPLOT_PAR_JEU(AjouterTermes, (double* somme, const double* haut, const float* bas, const uint32_t* rangs, size_t n),
                 AjouterParRangs, (somme, haut, bas, rangs, n))
ZONAPLOT_PAR_JEU(AjouterSuite, (double* somme, const double* haut, const double* bas, int pas, size_t n),
                 AjouterEnSuite, (somme, haut, bas, pas, n))
ZONAPLOT_PAR_JEU(AjouterSuite, (double* somme, const double* haut, const float* bas, int pas, size_t n),
                 AjouterEnSuite, (somme, haut, bas, pas, n))

} // namespace zonaplot::moteur
