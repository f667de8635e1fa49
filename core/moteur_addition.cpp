#include "moteur_addition.h"

#include <cstring>

#include "arithmetique.h"
#include "jeu_instructions.h"

namespace zonaplot::moteur {

namespace {

template <class Bas>
inline double AjoutDirect(double somme, double haut, Bas bas) {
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
    std::memcpy(somme, &r, sizeof r);
    for (unsigned m = Isa::Masque(absD >= puissance * (0x1p-53 - 0x1p-62)); m != 0; m &= m - 1) {
        const int k = __builtin_ctz(m);
        somme[k] = AjoutDirect(s[k], th[k], tl[k]);
    }
}

template <class Isa, class Bas>
__attribute__((always_inline)) inline void AjouterParRangs(double* somme, const double* haut, const Bas* bas,
                                                           const uint32_t* rangs, size_t n) {
    ZONAPLOT_TYPES_DE(Isa);
    size_t i = 0;
    for (; i + Voies <= n; i += Voies) {
        V th, tl;
        for (int k = 0; k < Voies; ++k) {
            th[k] = haut[rangs[i + k]];
            tl[k] = bas[rangs[i + k]];
        }
        AjouterVoies<Isa>(somme + i, th, tl);
    }
    for (; i < n; ++i) somme[i] = AjoutDirect(somme[i], haut[rangs[i]], bas[rangs[i]]);
}

template <class Isa>
__attribute__((always_inline)) inline void AjouterEnSuite(double* somme, const double* haut, const double* bas,
                                                          int pas, size_t n) {
    ZONAPLOT_TYPES_DE(Isa);
    size_t i = 0;
    if (pas > 0) {
        for (; i + Voies <= n; i += Voies) {
            V th, tl;
            std::memcpy(&th, haut + i, sizeof th);
            std::memcpy(&tl, bas + i, sizeof tl);
            AjouterVoies<Isa>(somme + i, th, tl);
        }
    } else {
        I inverse;
        for (int k = 0; k < Voies; ++k) inverse[k] = Voies - 1 - k;
        for (; i + Voies <= n; i += Voies) {
            V th, tl;
            std::memcpy(&th, haut - i - (Voies - 1), sizeof th);
            std::memcpy(&tl, bas - i - (Voies - 1), sizeof tl);
            AjouterVoies<Isa>(somme + i, __builtin_shuffle(th, inverse), __builtin_shuffle(tl, inverse));
        }
    }
    for (; i < n; ++i) {
        const ptrdiff_t j = pas > 0 ? static_cast<ptrdiff_t>(i) : -static_cast<ptrdiff_t>(i);
        somme[i] = AjoutDirect(somme[i], haut[j], bas[j]);
    }
}

inline void ArrondirUn(double h, double l, double& haut, double& bas) {
    const Etendu v = static_cast<Etendu>(h) + l;
    haut = static_cast<double>(v);
    bas = static_cast<double>(v - haut);
}

template <class Isa>
__attribute__((always_inline)) inline void ArrondirEnSuite(const double* h, const double* l, size_t n, double* haut,
                                                           double* bas) {
    ZONAPLOT_TYPES_DE(Isa);
    size_t i = 0;
    for (; i + Voies <= n; i += Voies) {
        V s, lo;
        std::memcpy(&s, h + i, sizeof s);
        std::memcpy(&lo, l + i, sizeof lo);
        // t + e = s + lo exactly, |e| <= half an ulp of t (|lo| is far
        // below |s|). The 64-bit rounding keeps t and rounds e to a multiple
        // of q = ulp(t) / 2^11, ties to even, as adding and taking back
        // 1.5 * 2^52 * q does.
        const V t = s + lo;
        const V e = lo - (t - s);
        const V puissance = (V)((I)t & 0x7ff0000000000000);
        const V m = puissance * 0x1.8p-11;
        const V er = (e + m) - m;
        std::memcpy(haut + i, &t, sizeof t);
        std::memcpy(bas + i, &er, sizeof er);
        // Below a power of two (in magnitude) the grid is finer: left to the
        // 80-bit unit, as are tiny values.
        const V absT = (V)((I)t & 0x7fffffffffffffff);
        const V versZero = e * (V)(((I)t & INT64_MIN) | (I)(V{} + 1.0));  // e times the sign of t
        unsigned masque =
            (Isa::Masque(absT == puissance) & Isa::Masque(versZero < 0)) | Isa::Masque(puissance < 0x1p-900);
        for (; masque != 0; masque &= masque - 1) {
            const int k = __builtin_ctz(masque);
            ArrondirUn(s[k], lo[k], haut[i + k], bas[i + k]);
        }
    }
    for (; i < n; ++i) ArrondirUn(h[i], l[i], haut[i], bas[i]);
}

} // namespace

namespace {
template <class Isa>
__attribute__((always_inline)) inline void AjouterParRangsFloat(double* somme, const double* haut, const float* bas,
                                                                const uint32_t* rangs, size_t n) {
    AjouterParRangs<Isa, float>(somme, haut, bas, rangs, n);
}
template <class Isa>
__attribute__((always_inline)) inline void AjouterParRangsDouble(double* somme, const double* haut, const double* bas,
                                                                 const uint32_t* rangs, size_t n) {
    AjouterParRangs<Isa, double>(somme, haut, bas, rangs, n);
}
} // namespace

ZONAPLOT_PAR_JEU(AjouterTermes,
                    (double* somme, const double* haut, const float* bas, const uint32_t* rangs, size_t n),
                    AjouterParRangsFloat, (somme, haut, bas, rangs, n))
ZONAPLOT_PAR_JEU(AjouterTermes,
                    (double* somme, const double* haut, const double* bas, const uint32_t* rangs, size_t n),
                    AjouterParRangsDouble, (somme, haut, bas, rangs, n))
ZONAPLOT_PAR_JEU(AjouterSuite, (double* somme, const double* haut, const double* bas, int pas, size_t n),
                    AjouterEnSuite, (somme, haut, bas, pas, n))
ZONAPLOT_PAR_JEU(ArrondirPaires, (const double* h, const double* l, size_t n, double* haut, double* bas),
                    ArrondirEnSuite, (h, l, n, haut, bas))

} // namespace zonaplot::moteur
