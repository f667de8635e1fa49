#pragma once
// Compiling a vector routine for the widest vectors the processor offers.
// The routines are written once with the compiler's generic vectors (only
// +, -, * and comparisons, never contracted into fused operations), so each
// variant gives the same bits; the variants differ only in speed.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

namespace zonaplot {

namespace vecteurs {

// Eight doubles, and eight 64-bit integers for their bits.
constexpr int Voies = 8;
typedef double V __attribute__((vector_size(Voies * sizeof(double))));
typedef int64_t I __attribute__((vector_size(Voies * sizeof(double))));

// The instruction sets. Masque(m): bit k set where lane k of m (0 or -1)
// is set. The portable form extracts the lanes one by one, so it is
// written for each set.
struct Generique {
    static unsigned Masque(const I& m) {
        unsigned r = 0;
        for (int k = 0; k < Voies; ++k) r |= static_cast<unsigned>(m[k] != 0) << k;
        return r;
    }
};
struct Avx2 {
    __attribute__((target("avx2"))) static unsigned Masque(const I& m) {
        __m256i bas, haut;
        std::memcpy(&bas, &m, sizeof bas);
        std::memcpy(&haut, reinterpret_cast<const char*>(&m) + sizeof bas, sizeof haut);
        return static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(bas))) |
               static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(haut))) << 4;
    }
};
struct Avx512 {
    __attribute__((target("avx512f,avx512dq"))) static unsigned Masque(const I& m) {
        const __m512i v = (__m512i)m;
        return _mm512_test_epi64_mask(v, v);
    }
};

} // namespace vecteurs

enum class JeuInstructions { Avx512, Avx2, Generique };

inline JeuInstructions JeuDuProcesseur() {
    // AVX-512 with its DQ part, which turns vector comparisons into masks
    // without going through the lanes one by one.
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq")) return JeuInstructions::Avx512;
    if (__builtin_cpu_supports("avx2")) return JeuInstructions::Avx2;
    return JeuInstructions::Generique;
}

} // namespace zonaplot

// Defines the function NOM PARAMETRES, which calls NOYAU<X> ARGUMENTS with X
// one of vecteurs::Avx512, Avx2, Generique, compiled for that instruction set.
#define ZONAPLOT_PAR_JEU(NOM, PARAMETRES, NOYAU, ARGUMENTS)                                                  \
    namespace {                                                                                              \
    __attribute__((target("avx512f,avx512dq"))) void NOM##Avx512 PARAMETRES { NOYAU<::zonaplot::vecteurs::Avx512> ARGUMENTS; }   \
    __attribute__((target("avx2"))) void NOM##Avx2 PARAMETRES { NOYAU<::zonaplot::vecteurs::Avx2> ARGUMENTS; }                   \
    void NOM##Generique PARAMETRES { NOYAU<::zonaplot::vecteurs::Generique> ARGUMENTS; }                                          \
    }                                                                                                        \
    void NOM PARAMETRES {                                                                                    \
        switch (::zonaplot::JeuDuProcesseur()) {                                                             \
        case ::zonaplot::JeuInstructions::Avx512: return NOM##Avx512 ARGUMENTS;                              \
        case ::zonaplot::JeuInstructions::Avx2: return NOM##Avx2 ARGUMENTS;                                  \
        default: return NOM##Generique ARGUMENTS;                                                            \
        }                                                                                                    \
    }
