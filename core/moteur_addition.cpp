#include "moteur_addition.h"

#include <cstring>

#include "arithmetique.h"

namespace zonaplot::moteur {

namespace {

constexpr int Voies = 8;
typedef double V __attribute__((vector_size(Voies * sizeof(double))));
typedef int64_t I __attribute__((vector_size(Voies * sizeof(double))));

template <class Bas>
inline double AjoutDirect(double somme, double haut, Bas bas) {
    return static_cast<double>(static_cast<Etendu>(somme) + (static_cast<Etendu>(haut) + bas));
}

template <class Bas>
__attribute__((always_inline)) inline void Ajouter(double* somme, const double* haut, const Bas* bas,
                                                   const uint32_t* rangs, size_t n) {
    size_t i = 0;
    for (; i + Voies <= n; i += Voies) {
        V s, th, tl;
        std::memcpy(&s, somme + i, sizeof s);
        for (int k = 0; k < Voies; ++k) {
            th[k] = haut[rangs[i + k]];
            tl[k] = bas[rangs[i + k]];
        }
        // a + b = s + th exactly; c = b + tl, rounded; r + d = a + c exactly.
        const V a = s + th, av = a - s;
        const V b = (s - (a - av)) + (th - av);
        const V c = b + tl;
        const V r = a + c, rv = r - a;
        const V d = (a - (r - rv)) + (c - rv);
        // 2^e for r in [2^e, 2^(e+1)); 0 for 0 and the subnormals.
        const I bits = (I)r;
        const V puissance = (V)(bits & 0x7ff0000000000000);
        const V absD = (V)((I)d & 0x7fffffffffffffff);
        const I difficile = (absD >= puissance * (0x1p-53 - 0x1p-62));
        std::memcpy(somme + i, &r, sizeof r);
        bool aucun = true;
        for (int k = 0; k < Voies; ++k) aucun &= difficile[k] == 0;
        if (aucun) continue;
        for (int k = 0; k < Voies; ++k) {
            if (difficile[k]) somme[i + k] = AjoutDirect(s[k], th[k], tl[k]);
        }
    }
    for (; i < n; ++i) somme[i] = AjoutDirect(somme[i], haut[rangs[i]], bas[rangs[i]]);
}

} // namespace

__attribute__((target_clones("avx512f", "avx2", "default")))
void AjouterTermes(double* somme, const double* haut, const float* bas, const uint32_t* rangs, size_t n) {
    Ajouter(somme, haut, bas, rangs, n);
}

__attribute__((target_clones("avx512f", "avx2", "default")))
void AjouterTermes(double* somme, const double* haut, const double* bas, const uint32_t* rangs, size_t n) {
    Ajouter(somme, haut, bas, rangs, n);
}

} // namespace zonaplot::moteur
