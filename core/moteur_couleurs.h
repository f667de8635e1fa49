#pragma once
// Colours of the sums, as the term-by-term evaluation gives them, without
// its extended-precision work at every pixel.
//
// In 256 levels a channel only depends on which unit interval (k, k + 1)
// holds the level (Sens is -1, 0 or 1 and Base an integer), so the colour of
// every k is computed once. A pixel's level is first formed in double
// arithmetic, within 2^-43 of the exact one; only a level within 2^-30 of an
// integer, or outside 0..256, goes through the exact evaluation.
//
// The same test serves sums known only within a bound: a pixel's colour is
// certain when every sum within the bound gives the same one.
#include <cstdint>

#include "calcul.h"

namespace zonaplot::moteur {

class Palette {
public:
    explicit Palette(const PlanCalcul& plan);
    // Colours of n sums.
    void Colorer(const double* sommes, int32_t n, Couleur* sortie) const;
    // Colours of n approximate sums, the exact sum i lying within ecarts[i]
    // of sommes[i] (ecarts[i] also covering the rounding of sommes[i] plus or
    // minus itself): where every sum within the bound has the same colour it
    // goes to sortie; the other positions are listed in incertains (room for
    // n), and their number returned.
    int32_t ColorerApproche(const double* sommes, const double* ecarts, int32_t n, Couleur* sortie,
                            int32_t* incertains) const;
    // The exact colour of one sum.
    Couleur Exacte(double somme) const;

private:
    bool noirBlanc_;
    double seuil_, norme_, facteur_;
    TChgtCoul rouge_, vert_, bleu_;
    Couleur parUnite_[256];
};

} // namespace zonaplot::moteur
