#include "propagation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zonaplot::reconstruction {

double DistanceMax(const Optique& o) {
    const double largeur = o.Cote * o.Pas;
    return largeur * largeur / (16 * o.Lambda);
}

double ResolutionLaterale(const Optique& o, double distance) {
    return o.Lambda * distance / (o.Cote * o.Pas);
}

Transfert::Transfert(const Optique& o, double distance)
    : distance_(distance), inverseLambda2_(1 / (o.Lambda * o.Lambda)), inverseLambda_(1 / o.Lambda),
      du_(1 / (o.Cote * o.Pas)) {
    const double l = 2 * distance * du_;
    limite2_ = l * l;
}

bool Transfert::Phase(double u2, double v2, double& cosinus, double& sinus) const {
    const double w2 = inverseLambda2_ - u2 - v2;
    if (w2 <= 0) return false;
    // Local frequency of the phase along u, d u / w, at most N p / 2; the
    // same along v.
    if (limite2_ * std::max(u2, v2) > w2) return false;
    const double w = std::sqrt(w2);
    // 2 pi d (w - 1/lambda), written without the cancellation.
    const double phase = -2 * std::numbers::pi * distance_ * (u2 + v2) / (inverseLambda_ + w);
    sinus = std::sin(phase);
    cosinus = std::cos(phase);
    return true;
}

} // namespace zonaplot::reconstruction
