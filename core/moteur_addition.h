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
#include <cstddef>
#include <cstdint>

namespace zonaplot::moteur {

// somme[i] = somme[i] + (haut[rangs[i]] + bas[rangs[i]]), i < n.
void AjouterTermes(double* somme, const double* haut, const float* bas, const uint32_t* rangs, size_t n);

// somme[i] = somme[i] + (haut[pas * i] + bas[pas * i]), i < n, pas = 1 or -1.
void AjouterSuite(double* somme, const double* haut, const double* bas, int pas, size_t n);
void AjouterSuite(double* somme, const double* haut, const float* bas, int pas, size_t n);

} // namespace zonaplot::moteur
