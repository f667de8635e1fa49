#pragma once
// How far the focused points stand out of the light around them: the figure
// that tells whether a print's levels leave the points visible above the
// undiffracted light and the twin image. Measured on the computed
// intensity, at the places where the points come to focus (their zones'
// centres), over the points whose depth of focus holds the distance shown.
#include <cstdint>
#include <span>
#include <vector>

namespace zonaplot::reconstruction {

// One point as its zone puts it on the plate.
struct PointVise {
    double X = 0, Y = 0;    // the zone's centre, pixels (column, row)
    double Profondeur = 0;  // its depth, metres
    double Rayon = 0;       // its zone's radius, metres (0: no zone)
};

struct GainPoints {
    int PointsNets = 0;  // points in focus at the distance measured
    double Pic = 0;      // mean of their peaks (clear plate: 1)
    double Fond = 0;     // mean intensity away from every point (clear plate: 1)
    // Pic / Fond; 0 when no point is in focus or there is no background.
    double Rapport = 0;
};

// A point is in focus at `distance` when the distance lies in its zone's
// depth of focus (FoyerDUneZone: above half its peak). Its peak is the
// brightest value within its spot's width of its centre (2 pixels at least);
// the background is the mean over the pixels farther than three spot widths
// (4 pixels at least) from every point's centre, in focus or not.
// `intensite` holds cote x cote values, rows from the top.
GainPoints MesurerGain(std::span<const float> intensite, int32_t cote,
                       std::span<const PointVise> points, double distance, double lambda,
                       double pas);

} // namespace zonaplot::reconstruction
