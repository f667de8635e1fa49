#pragma once
// Compiling a vector routine for the widest vectors the processor offers.
// The routines are written once with the compiler's generic vectors (only
// +, -, * and comparisons, never contracted into fused operations), so each
// variant gives the same bits; the variants differ only in speed.
namespace zonaplot {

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
// one of the structs Avx512, Avx2, Generique (in scope where it is used),
// compiled for that instruction set.
#define ZONAPLOT_PAR_JEU(NOM, PARAMETRES, NOYAU, ARGUMENTS)                                                  \
    namespace {                                                                                              \
    __attribute__((target("avx512f,avx512dq"))) void NOM##Avx512 PARAMETRES { NOYAU<Avx512> ARGUMENTS; }   \
    __attribute__((target("avx2"))) void NOM##Avx2 PARAMETRES { NOYAU<Avx2> ARGUMENTS; }                   \
    void NOM##Generique PARAMETRES { NOYAU<Generique> ARGUMENTS; }                                          \
    }                                                                                                        \
    void NOM PARAMETRES {                                                                                    \
        switch (::zonaplot::JeuDuProcesseur()) {                                                             \
        case ::zonaplot::JeuInstructions::Avx512: return NOM##Avx512 ARGUMENTS;                              \
        case ::zonaplot::JeuInstructions::Avx2: return NOM##Avx2 ARGUMENTS;                                  \
        default: return NOM##Generique ARGUMENTS;                                                            \
        }                                                                                                    \
    }
