#pragma once
// How a printed plate modulates the light that goes through it.
//
// Each pixel's level (0..255, see niveaux_imprimes.h) is first its
// clearness c = level / 255, the share of its area without ink. A laser
// printer's dots spread (dot gain, "engraissement"): the ink of each pixel
// runs over its edges by F pixel (0 <= F <= 1/2) on each side, as a square
// dot grown into a square of side 1 + 2F. A pixel then loses to its four
// side neighbours a band F pixel wide along the shared edge, as much as the
// neighbour is dark, and to a diagonal neighbour the F x F corner square,
// when neither side neighbour next to that corner already covers it.
// Within a pixel, the ink from outside covers its clear part as it covers
// the whole (the two are independent), so that, with a = F (d_left +
// d_right) and b = F (d_top + d_bottom) the darkness d = 1 - c of the side
// neighbours and d_k that of a diagonal one,
//   covered = a + b - a b + F^2 sum_k d_k (1 - d_k1) (1 - d_k2)
//   c' = c (1 - covered)
// (k1, k2: the side neighbours touching that corner). For black and white
// this is exactly the area left clear by the grown squares; pixels beyond
// the plate's edge are clear.
//
// The clearness then gives the complex amplitude transmittance t:
//   Amplitude: t = c (the print taken as an amplitude mask: the default);
//   Intensite: t = sqrt(c) (film and transparencies: the level is the
//              share of light power let through);
//   Phase:     t = exp(i pi c) (a bleached print: the ink becomes a change
//              of thickness, the level a phase from 0 to pi, nothing
//              absorbed).
#include <cstdint>
#include <span>
#include <vector>

namespace zonaplot::reconstruction {

enum class ModelePlaque { Amplitude, Intensite, Phase };

struct Impression {
    ModelePlaque Modele = ModelePlaque::Amplitude;
    double Engraissement = 0; // F, pixel
    bool operator==(const Impression&) const = default;
};

constexpr double EngraissementMax = 0.5;

// The model gives a complex transmittance (only the phase plate does).
inline bool TransmittanceComplexe(const Impression& i) {
    return i.Modele == ModelePlaque::Phase;
}

// Throws ErreurReconstruction for a dot gain outside 0..EngraissementMax
// (or not a number).
void VerifierImpression(const Impression& i);

// Clearness (0..1) of each pixel of a cote x cote plate after the dot gain,
// row after row from the top. Without dot gain, exactly level / 255.0f.
std::vector<float> ClarteImprimee(std::span<const uint8_t> niveaux, int32_t cote,
                                  double engraissement);

// The real transmittance of a clearness, for the models whose
// transmittance is real.
float TransmittanceReelle(float clarte, ModelePlaque modele);

// The brightest value over the mean (0 for a dark or empty picture): how
// far the focused light stands out of the rest, undiffracted light and
// twin image included. The figure by which prints of one hologram compare.
double PicSurMoyenne(std::span<const float> intensite);

} // namespace zonaplot::reconstruction
