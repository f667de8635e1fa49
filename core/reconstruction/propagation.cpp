#include "propagation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace zonaplot::reconstruction {

int32_t Grille(const Optique& o) {
    return o.Periodique ? o.Cote : 2 * o.Cote;
}

namespace {

// The distance whose equivalent one is `equivalente`: z = d s / (s - d).
double DistanceDepuisEquivalente(double equivalente, const Optique& o) {
    if (!(o.Source > 0)) return equivalente;
    if (equivalente >= o.Source) return std::numeric_limits<double>::infinity();
    return equivalente * o.Source / (o.Source - equivalente);
}

} // namespace

double DistanceEquivalente(double distance, const Optique& o) {
    if (!(o.Source > 0)) return distance;
    return distance * o.Source / (o.Source + distance);
}

double Grandissement(double distance, const Optique& o) {
    if (!(o.Source > 0)) return 1;
    return 1 + distance / o.Source;
}

double DistanceImage(double distance, double lambdaCalcul, const Optique& vue) {
    const double f = distance * lambdaCalcul / vue.Lambda;
    if (!(vue.Source > 0)) return f;
    // 0 (a collimated image) gives infinity; below 0, a virtual image.
    return 1 / (1 / f - 1 / vue.Source);
}

double DistanceMin(const Optique& o) {
    return DistanceDepuisEquivalente(o.Lambda, o);
}

double DistanceMax(const Optique& o) {
    const double largeur = Grille(o) * o.Pas;
    return DistanceDepuisEquivalente(largeur * largeur / (16 * o.Lambda), o);
}

Foyer FoyerDUneZone(double lambda, double distance, double rayon) {
    Foyer f;
    if (!(rayon > 0) || !(distance > 0) || !(lambda > 0)) return f;
    f.Tache = 1.029 * lambda * distance / (2 * rayon);
    // On the axis, in s = 1/z: I(s) = s^2 sinc^2(k (s - s0)), k = pi R^2 /
    // (2 lambda). The main lobe lies within |s - s0| < pi / k; it is
    // searched on a fine grid, then each half-peak crossing refined by
    // bisection.
    const double s0 = 1 / distance;
    const double k = std::numbers::pi * rayon * rayon / (2 * lambda);
    const auto intensite = [&](double s) {
        const double x = k * (s - s0);
        const double sinc = x == 0 ? 1.0 : std::sin(x) / x;
        return s * s * sinc * sinc;
    };
    const double bas = std::max(0.0, s0 - std::numbers::pi / k);
    const double haut = s0 + std::numbers::pi / k;
    constexpr int Pas = 4000;
    double sPic = s0, iPic = intensite(s0);
    for (int i = 0; i <= Pas; ++i) {
        const double s = bas + (haut - bas) * i / Pas;
        if (intensite(s) > iPic) {
            iPic = intensite(s);
            sPic = s;
        }
    }
    const auto traversee = [&](double dedans, double dehors) {
        // intensite(dedans) >= iPic / 2 > intensite(dehors)
        for (int i = 0; i < 60; ++i) {
            const double milieu = (dedans + dehors) / 2;
            (intensite(milieu) >= iPic / 2 ? dedans : dehors) = milieu;
        }
        return dedans;
    };
    const double sLoin = intensite(bas) >= iPic / 2 ? bas : traversee(sPic, bas);
    const double sPres = traversee(sPic, haut);
    f.Pic = 1 / sPic;
    f.NetDebut = 1 / sPres;
    f.NetFin = sLoin > 0 ? 1 / sLoin : std::numeric_limits<double>::infinity();
    return f;
}

Transfert::Transfert(const Optique& o, double distance)
    : distance_(distance), inverseLambda2_(1 / (o.Lambda * o.Lambda)), inverseLambda_(1 / o.Lambda),
      du_(1 / (Grille(o) * o.Pas)) {
    const double l = 2 * distance * du_;
    limite2_ = l * l;
}

bool Transfert::Phase(double u2, double v2, double& cosinus, double& sinus) const {
    const double w2 = inverseLambda2_ - u2 - v2;
    if (w2 <= 0) return false;
    // Local frequency of the phase along u, d u / w, at most M p / 2 (half
    // the grid); the same along v.
    if (limite2_ * std::max(u2, v2) > w2) return false;
    const double w = std::sqrt(w2);
    // 2 pi d (w - 1/lambda), written without the cancellation.
    const double phase = -2 * std::numbers::pi * distance_ * (u2 + v2) / (inverseLambda_ + w);
    sinus = std::sin(phase);
    cosinus = std::cos(phase);
    return true;
}

} // namespace zonaplot::reconstruction
