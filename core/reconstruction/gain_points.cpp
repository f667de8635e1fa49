/*
 * Measures how far focused points stand out of their surroundings. One pass over the points marks
 * an exclusion disk around each one in `pres` and, for points in focus at `distance`, records the
 * brightest pixel near the centre. A second pass averages every pixel left unmarked into the
 * background, and the result holds the mean peak, the background and their ratio.
 */
#include "gain_points.h"

#include "propagation.h"

#include <algorithm>
#include <cmath>

namespace zonaplot::reconstruction {

namespace {

// Half-maximum width of the point's spot at its own depth, in pixels.
double TachePixels(const PointVise& p, double lambda, double pas) {
    // With no zone or no positive depth the spot is 0: the point still masks a 4-pixel disk but is
    // never counted as in focus.
    if (!(p.Rayon > 0) || !(p.Profondeur > 0)) return 0;
    return FoyerDUneZone(lambda, p.Profondeur, p.Rayon).Tache / pas;
}

template <class F> void PourLeDisque(double cx, double cy, double rayon, int32_t cote, F&& f) {
    // The bounding box is clipped to the plate; a disk lying wholly off the plate gives an empty
    // range, so no pixel is visited.
    const auto y0 = static_cast<int32_t>(std::max(0.0, std::floor(cy - rayon)));
    const auto y1 = static_cast<int32_t>(std::min<double>(cote - 1, std::ceil(cy + rayon)));
    const auto x0 = static_cast<int32_t>(std::max(0.0, std::floor(cx - rayon)));
    const auto x1 = static_cast<int32_t>(std::min<double>(cote - 1, std::ceil(cx + rayon)));
    const double r2 = rayon * rayon;
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            const double dx = x - cx, dy = y - cy;
            // Pixel centres sit on integer coordinates.
            if (dx * dx + dy * dy <= r2) f(x, y);
        }
}

} // namespace

GainPoints MesurerGain(std::span<const float> intensite, int32_t cote,
                       std::span<const PointVise> points, double distance, double lambda,
                       double pas) {
    GainPoints g;
    const size_t n = static_cast<size_t>(std::max(cote, 0)) * static_cast<size_t>(std::max(cote, 0));
    // Bad input returns every field at 0.
    if (cote < 1 || intensite.size() < n || !(lambda > 0) || !(pas > 0)) return g;
    const auto valeur = [&](int32_t x, int32_t y) {
        return intensite[static_cast<size_t>(y) * static_cast<size_t>(cote) + static_cast<size_t>(x)];
    };
    std::vector<uint8_t> pres(n, 0);
    double sommePics = 0;
    for (const PointVise& p : points) {
        if (!std::isfinite(p.X) || !std::isfinite(p.Y)) continue;
        const double tache = TachePixels(p, lambda, pas);
        // Every point with a finite centre masks its surroundings, whether it is in focus or not.
        PourLeDisque(p.X, p.Y, std::max(4.0, 3 * tache), cote,
                     [&](int32_t x, int32_t y) { pres[static_cast<size_t>(y) * static_cast<size_t>(cote) + static_cast<size_t>(x)] = 1; });
        if (!(tache > 0)) continue;
        const Foyer foyer = FoyerDUneZone(lambda, p.Profondeur, p.Rayon);
        if (distance < foyer.NetDebut || distance > foyer.NetFin) continue;
        // A point whose centre lies off the plate still masks pixels but adds no peak.
        if (p.X < 0 || p.Y < 0 || p.X > cote - 1 || p.Y > cote - 1) continue;
        float pic = 0;
        PourLeDisque(p.X, p.Y, std::max(2.0, tache), cote,
                     [&](int32_t x, int32_t y) { pic = std::max(pic, valeur(x, y)); });
        sommePics += pic;
        ++g.PointsNets;
    }
    double sommeFond = 0;
    size_t pixelsFond = 0;
    for (size_t k = 0; k < n; ++k) {
        if (pres[k]) continue;
        sommeFond += intensite[k];
        ++pixelsFond;
    }
    if (pixelsFond > 0) g.Fond = sommeFond / static_cast<double>(pixelsFond);
    if (g.PointsNets > 0) g.Pic = sommePics / g.PointsNets;
    // For example, a Pic of 12 over a Fond of 0.5 gives 24; a Fond of 0 leaves Rapport at 0.
    if (g.PointsNets > 0 && g.Fond > 0) g.Rapport = g.Pic / g.Fond;
    return g;
}

} // namespace zonaplot::reconstruction
