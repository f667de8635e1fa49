#pragma once
// "Mise au point automatique": the distance at which a point of the plate's
// scene is sharpest, found on the light itself rather than predicted from
// its zone (the print, the viewing laser and the beam all move it).
#include <cstdint>
#include <functional>
#include <span>

namespace zonaplot::reconstruction {

// The brightest intensity within `rayon` pixels (a square, cut to the
// picture) of pixel (x, y) of a cote x cote picture: a focused spot, even
// one that lands a pixel away from where its zone is centred.
float EclatAutour(std::span<const float> intensite, int32_t cote, int32_t x, int32_t y, int32_t rayon);

// The distance of [debut, fin] where eclat is greatest: `essais`
// distances evenly spaced in 1 / distance (a focus moves as 1 / z), then a
// golden-section search between the best one's neighbours, down to
// `tolerance` of the distance. eclat is called some essais + 30 times.
double ChercherMiseAuPoint(const std::function<double(double)>& eclat, double debut, double fin,
                           int essais = 24, double tolerance = 1e-4);

} // namespace zonaplot::reconstruction
