#pragma once
// Compiling a vector routine for the widest vectors the processor offers.
// The routines are written once with the compiler's generic vectors (only
// +, -, * and comparisons, never contracted into fused operations), so each
// variant gives the same bits; the variants differ only in speed.
#include <immintrin.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace zonaplot {

namespace vecteurs {

// N doubles, and N 64-bit integers for their bits.
template <int N>
struct Vecteurs {
    typedef double V __attribute__((vector_size(N * sizeof(double))));
    typedef int64_t I __attribute__((vector_size(N * sizeof(double))));
};

// a * b - p exactly, for p = a * b rounded, from halves of 26 bits.
template <class V>
__attribute__((always_inline)) inline V ErreurProduitDekker(const V& a, const V& b, const V& p) {
    const V ca = a * 134217729.0, cb = b * 134217729.0;
    const V ah = ca - (ca - a), al = a - ah;
    const V bh = cb - (cb - b), bl = b - bh;
    return (((ah * bh - p) + ah * bl) + al * bh) + al * bl;
}

// The instruction sets, each with vectors of its native width (wider ones
// would go through memory). Masque(m): bit k set where lane k of m (0 or
// -1) is set. ErreurProduit(a, b, p, e) with p = a * b rounded: e = a * b - p,
// exactly (a fused multiply-subtract gives it in one rounding, which is
// exact here; without one, Dekker's splitting gives the same value).
// Inverser(v, r): the lanes of v in reverse order. AuMoins(a, b), Egaux(a,
// b): the masks of a >= b and a == b; Negatifs(i): of the lanes whose sign
// bit is set. Fma(a, b, c, r): r = a * b + c, in one rounding where the set
// has fused operations (only for code whose result does not depend on it).
// Entre(x, bas, haut, v): v where bas <= x <= haut, 0 elsewhere.
struct Generique {
    static constexpr int Voies = 2;
    using V = Vecteurs<Voies>::V;
    using I = Vecteurs<Voies>::I;
    static unsigned Masque(const I& m) { return static_cast<unsigned>(_mm_movemask_pd(_mm_castsi128_pd((__m128i)m))); }
    static void ErreurProduit(const V& a, const V& b, const V& p, V& e) { e = ErreurProduitDekker(a, b, p); }
    static void Inverser(const V& v, V& r) { r = (V)_mm_shuffle_pd((__m128d)v, (__m128d)v, 1); }
    static unsigned AuMoins(const V& a, const V& b) {
        return static_cast<unsigned>(_mm_movemask_pd(_mm_cmpge_pd((__m128d)a, (__m128d)b)));
    }
    static unsigned Egaux(const V& a, const V& b) {
        return static_cast<unsigned>(_mm_movemask_pd(_mm_cmpeq_pd((__m128d)a, (__m128d)b)));
    }
    static unsigned Negatifs(const I& v) { return static_cast<unsigned>(_mm_movemask_pd(_mm_castsi128_pd((__m128i)v))); }
    static void Fma(const V& a, const V& b, const V& c, V& r) { r = a * b + c; }
    static void Entre(const V& x, const V& bas, const V& haut, V& v) {
        const __m128d garde = _mm_and_pd(_mm_cmpge_pd((__m128d)x, (__m128d)bas), _mm_cmple_pd((__m128d)x, (__m128d)haut));
        v = (V)_mm_and_pd(garde, (__m128d)v);
    }
};
struct Avx2 {
    static constexpr int Voies = 4;
    using V = Vecteurs<Voies>::V;
    using I = Vecteurs<Voies>::I;
    __attribute__((target("avx2,fma"))) static unsigned Masque(const I& m) {
        return static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd((__m256i)m)));
    }
    __attribute__((target("avx2,fma"))) static void ErreurProduit(const V& a, const V& b, const V& p, V& e) {
        e = (V)_mm256_fmsub_pd((__m256d)a, (__m256d)b, (__m256d)p);
    }
    __attribute__((target("avx2,fma"))) static void Inverser(const V& v, V& r) {
        r = (V)_mm256_permute4x64_pd((__m256d)v, 0x1b);
    }
    __attribute__((target("avx2,fma"))) static unsigned AuMoins(const V& a, const V& b) {
        return static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd((__m256d)a, (__m256d)b, _CMP_GE_OQ)));
    }
    __attribute__((target("avx2,fma"))) static unsigned Egaux(const V& a, const V& b) {
        return static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd((__m256d)a, (__m256d)b, _CMP_EQ_OQ)));
    }
    __attribute__((target("avx2,fma"))) static unsigned Negatifs(const I& v) {
        return static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd((__m256i)v)));
    }
    __attribute__((target("avx2,fma"))) static void Fma(const V& a, const V& b, const V& c, V& r) {
        r = (V)_mm256_fmadd_pd((__m256d)a, (__m256d)b, (__m256d)c);
    }
    __attribute__((target("avx2,fma"))) static void Entre(const V& x, const V& bas, const V& haut, V& v) {
        const __m256d garde = _mm256_and_pd(_mm256_cmp_pd((__m256d)x, (__m256d)bas, _CMP_GE_OQ),
                                            _mm256_cmp_pd((__m256d)x, (__m256d)haut, _CMP_LE_OQ));
        v = (V)_mm256_and_pd(garde, (__m256d)v);
    }
};
struct Avx512 {
    static constexpr int Voies = 8;
    using V = Vecteurs<Voies>::V;
    using I = Vecteurs<Voies>::I;
    __attribute__((target("avx512f,avx512dq,fma"))) static unsigned Masque(const I& m) {
        const __m512i v = (__m512i)m;
        return _mm512_test_epi64_mask(v, v);
    }
    __attribute__((target("avx512f,avx512dq,fma"))) static void ErreurProduit(const V& a, const V& b, const V& p,
                                                                              V& e) {
        e = (V)_mm512_fmsub_pd((__m512d)a, (__m512d)b, (__m512d)p);
    }
    __attribute__((target("avx512f,avx512dq,fma"))) static void Inverser(const V& v, V& r) {
        r = (V)_mm512_maskz_permutexvar_pd(0xff, _mm512_set_epi64(0, 1, 2, 3, 4, 5, 6, 7), (__m512d)v);
    }
    __attribute__((target("avx512f,avx512dq,fma"))) static unsigned AuMoins(const V& a, const V& b) {
        return _mm512_cmp_pd_mask((__m512d)a, (__m512d)b, _CMP_GE_OQ);
    }
    __attribute__((target("avx512f,avx512dq,fma"))) static unsigned Egaux(const V& a, const V& b) {
        return _mm512_cmp_pd_mask((__m512d)a, (__m512d)b, _CMP_EQ_OQ);
    }
    __attribute__((target("avx512f,avx512dq,fma"))) static unsigned Negatifs(const I& v) {
        return _mm512_movepi64_mask((__m512i)v);
    }
    __attribute__((target("avx512f,avx512dq,fma"))) static void Fma(const V& a, const V& b, const V& c, V& r) {
        r = (V)_mm512_fmadd_pd((__m512d)a, (__m512d)b, (__m512d)c);
    }
    __attribute__((target("avx512f,avx512dq,fma"))) static void Entre(const V& x, const V& bas, const V& haut, V& v) {
        const __mmask8 garde = _mm512_cmp_pd_mask((__m512d)x, (__m512d)bas, _CMP_GE_OQ) &
                               _mm512_cmp_pd_mask((__m512d)x, (__m512d)haut, _CMP_LE_OQ);
        v = (V)_mm512_maskz_mov_pd(garde, (__m512d)v);
    }
};

} // namespace vecteurs

enum class JeuInstructions { Avx512, Avx2, Generique };

// The widest set the processor offers, or a narrower one named by the
// environment variable ZONAPLOT_JEU ("avx2" or "generique"), read once:
// the tests run the variants this way on any processor that has them.
inline JeuInstructions JeuDuProcesseur() {
    static const JeuInstructions jeu = [] {
        // AVX-512 with its DQ part, which turns vector comparisons into
        // masks without going through the lanes one by one.
        const bool fma = __builtin_cpu_supports("fma");
        const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") && fma;
        const bool avx2 = __builtin_cpu_supports("avx2") && fma;
        const char* demande = std::getenv("ZONAPLOT_JEU");
        const std::string nom = demande ? demande : "";
        if (nom == "generique") return JeuInstructions::Generique;
        if (avx512 && nom != "avx2") return JeuInstructions::Avx512;
        return avx2 ? JeuInstructions::Avx2 : JeuInstructions::Generique;
    }();
    return jeu;
}

} // namespace zonaplot

// Defines the function NOM PARAMETRES, which calls NOYAU<X> ARGUMENTS with X
// one of vecteurs::Avx512, Avx2, Generique, compiled for that instruction set.
#define ZONAPLOT_PAR_JEU(NOM, PARAMETRES, NOYAU, ARGUMENTS)                                                  \
    namespace {                                                                                              \
    __attribute__((target("avx512f,avx512dq,fma"))) void NOM##Avx512 PARAMETRES { NOYAU<::zonaplot::vecteurs::Avx512> ARGUMENTS; }   \
    __attribute__((target("avx2,fma"))) void NOM##Avx2 PARAMETRES { NOYAU<::zonaplot::vecteurs::Avx2> ARGUMENTS; }                   \
    void NOM##Generique PARAMETRES { NOYAU<::zonaplot::vecteurs::Generique> ARGUMENTS; }                                          \
    }                                                                                                        \
    void NOM PARAMETRES {                                                                                    \
        switch (::zonaplot::JeuDuProcesseur()) {                                                             \
        case ::zonaplot::JeuInstructions::Avx512: return NOM##Avx512 ARGUMENTS;                              \
        case ::zonaplot::JeuInstructions::Avx2: return NOM##Avx2 ARGUMENTS;                                  \
        default: return NOM##Generique ARGUMENTS;                                                            \
        }                                                                                                    \
    }

// The same for a routine with a result of type TYPE.
#define ZONAPLOT_PAR_JEU_RESULTAT(TYPE, NOM, PARAMETRES, NOYAU, ARGUMENTS)                                   \
    namespace {                                                                                              \
    __attribute__((target("avx512f,avx512dq,fma"))) TYPE NOM##Avx512 PARAMETRES { return NOYAU<::zonaplot::vecteurs::Avx512> ARGUMENTS; } \
    __attribute__((target("avx2,fma"))) TYPE NOM##Avx2 PARAMETRES { return NOYAU<::zonaplot::vecteurs::Avx2> ARGUMENTS; }                 \
    TYPE NOM##Generique PARAMETRES { return NOYAU<::zonaplot::vecteurs::Generique> ARGUMENTS; }                                        \
    }                                                                                                        \
    TYPE NOM PARAMETRES {                                                                                    \
        switch (::zonaplot::JeuDuProcesseur()) {                                                             \
        case ::zonaplot::JeuInstructions::Avx512: return NOM##Avx512 ARGUMENTS;                              \
        case ::zonaplot::JeuInstructions::Avx2: return NOM##Avx2 ARGUMENTS;                                  \
        default: return NOM##Generique ARGUMENTS;                                                            \
        }                                                                                                    \
    }
