#pragma once
// The additions of the pixel pass, many at a time. Each pixel's sum is a
// double; adding a term (a 64-bit-mantissa value, kept as a double plus a
// smaller rest) rounds the exact sum to 64 bits, then to a double. Doing
// that with the processor's 80-bit unit costs a load, an add and a store
// per term, one at a time.
//
// Here the sum is first formed in double arithmetic as r + d, r the exact
// sum rounded once to a double and d (almost exactly) the rest. Unless d
// lies within 2^-10 of half an ulp of r, rounding first to 64 bits cannot
// move the sum across a rounding boundary of r, so both roundings give r.
// (Below a power of two r the boundary is nearer, but there the rounding to
// 64 bits lands at worst on it, a tie that goes back to r.) The few
// additions that fail that test are redone in extended precision.
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace zonaplot::moteur {

// somme[i] = somme[i] + (haut[rangs[i]] + bas[rangs[i]]), i < n.
void AjouterTermes(double* somme, const double* haut, const float* bas, const uint32_t* rangs, size_t n);

// somme[i] = somme[i] + (haut[pas * i] + bas[pas * i]), i < n, pas = 1 or -1.
void AjouterSuite(double* somme, const double* haut, const double* bas, int pas, size_t n);
void AjouterSuite(double* somme, const double* haut, const float* bas, int pas, size_t n);

// somme[x] = somme[x] + (haut[a] + bas[a]), a = |x - centre|, for x = debut..
// fin: a row of terms indexed by the offset from a zone's centre, read
// backwards left of the centre and forwards right of it.
template <class Bas>
inline void AjouterCorde(double* somme, const double* haut, const Bas* bas, int64_t centre, int64_t debut,
                         int64_t fin) {
    const int64_t finGauche = std::min(fin, centre - 1);
    if (debut <= finGauche) {
        AjouterSuite(somme + debut, haut + (centre - debut), bas + (centre - debut), -1,
                     static_cast<size_t>(finGauche - debut + 1));
    }
    const int64_t debutDroite = std::max(debut, centre);
    if (debutDroite <= fin) {
        AjouterSuite(somme + debutDroite, haut + (debutDroite - centre), bas + (debutDroite - centre), 1,
                     static_cast<size_t>(fin - debutDroite + 1));
    }
}

} // namespace zonaplot::moteur
