#pragma once
// Colours of the sums, as the term-by-term evaluation gives them, without
// its extended-precision work at every pixel.
//
// In 256 levels a channel only depends on which unit interval (k, k + 1)
// holds the level (Sens is -1, 0 or 1 and Base an integer), so the colour of
// every k is computed once. A pixel's level is first formed in double
// arithmetic, within 2^-43 of the exact one; only a level within 2^-30 of an
// integer, or outside 0..256, goes through the exact evaluation; which is
// also where the rules other than the normalised one clip and count the
// levels beyond 0..256.
//
// The same test serves sums known only within a bound: a pixel's colour is
// certain when every sum within the bound gives the same one.
#include <atomic>
#include <cstdint>

#include "core/calcul.h"

namespace zonaplot::moteur {

// Bound on how far a sum of k terms may lie from the exact one:
// 2 k (Alpha + k Beta).
struct BorneSommes {
    double Alpha = 0, Beta = 0;
    double operator()(double k) const { return 2 * k * (Alpha + k * Beta); }
};

class Palette {
public:
    explicit Palette(const PlanCalcul& plan);
    // Colours of n sums.
    void Colorer(const double* sommes, int32_t n, Couleur* sortie) const;
    // Colours of n approximate sums, sum i of comptes[i] terms lying within
    // 2 k (Alpha + k Beta) of the exact one, k = comptes[i] (a bound that
    // also covers the rounding of the sum plus or minus itself): where
    // every sum within the bound has the same colour it goes to sortie; the
    // other positions are listed in incertains (room for n), and their
    // number returned.
    int32_t ColorerApproche(const double* sommes, const int32_t* comptes, BorneSommes borne, int32_t n,
                            Couleur* sortie, int32_t* incertains) const;
    // The exact colour of one sum; with a bounded rule, a level outside
    // 0..256 is counted as clipped unless `compter` is false.
    Couleur Exacte(double somme, bool compter = true) const;
    // Whether a bounded rule clips this sum.
    bool Ecretee(double somme) const;

private:
    bool noirBlanc_;
    double seuil_, norme_, facteur_;
    bool borner_;
    std::atomic<int64_t>* ecretes_;
    TChgtCoul rouge_, vert_, bleu_;
    Couleur parUnite_[256];
    // parUnite_[k] = base_ + k pas_ for every k, when lineaire_.
    bool lineaire_ = false;
    int64_t base_ = 0, pas_ = 0;
};

} // namespace zonaplot::moteur
