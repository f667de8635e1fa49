#include "zones.h"

#include <algorithm>

#include "arithmetique.h"

namespace zonaplot {

namespace {

// How a truncated radius and squared radius become R2Max, and a truncated
// coordinate a centre. Up to CoteZones16Bits the values wrap as 32- and
// 16-bit integers do, so that every image of such a side stays what it has
// always been (a wrapped, negative squared radius makes an empty disc).
// Beyond it nothing wraps: a squared radius is kept whole up to 2^62 (a
// radius of 2^31 pixels, far beyond any plate) and a centre within 2^30 of
// the origin (a scene 8000 times wider than the largest plate); larger
// values are brought down to those bounds. The bounds keep every squared
// distance and every squared radius of the pixel loops within 64 bits.
struct Entiers {
    bool grand = false;  // beyond CoteZones16Bits

    int64_t Rayon(int64_t r) const { return grand ? r : Bas32(r); }
    int64_t Carre(int64_t t) const {
        if (!grand) return Bas32(t * t);
        if (t <= -(int64_t{1} << 31) || t >= (int64_t{1} << 31)) return LimiteR2Max;
        return std::min(t * t, LimiteR2Max);
    }
    int64_t Tronque(int64_t v) const { return grand ? std::min(v, LimiteR2Max) : Bas32(v); }
    int32_t Centre(int64_t v) const {
        return grand ? static_cast<int32_t>(std::clamp(v, -LimiteCentre, LimiteCentre)) : Bas16(v);
    }
};

int64_t R2MaxNbLambdas(const ReglagesHolo& r, double z, const Entiers& e) {
    const Etendu L = r.Lambda;
    const Etendu a = static_cast<Etendu>(r.Etendue) - 0.25L;
    const Etendu radicande = (L * L) * (a * a) + ((2 * a) * L) * z;
    const Etendu rayon = Diviser(Racine(radicande), r.Pas);
    return e.Tronque(Tronquer(rayon * rayon));
}

int64_t R2MaxTailleMinLambda(const ReglagesHolo& r, double z, double s, const Entiers& e) {
    const Etendu L = r.Lambda;
    const Etendu S = s;
    const Etendu P = r.PositionZ;
    const Etendu Z = z;
    const Etendu L2 = L * L;
    const Etendu S2 = S * S;
    const Etendu L4 = L2 * L2;
    const Etendu S4 = S2 * S2;
    const Etendu A = S * S2 - L2 * S;
    const Etendu B = ((L2 * S4 - (2 * L4) * S2) - (4 * L4) * (P * P)) + (Z * Z) * ((L2 * 4) * S2);
    const Etendu rayon = Diviser(Diviser(A - Racine(B), 2 * L2 - 2 * S2), r.Pas);
    return e.Carre(e.Rayon(Tronquer(rayon)));
}

} // namespace

THoloProp ZoneDuPoint(const THoloObj& point, const ReglagesHolo& r) {
    const double z = VersDouble(static_cast<Etendu>(point.Z) * r.PasZ + r.PositionZ);
    const double s = VersDouble(static_cast<Etendu>(r.Etendue) * r.Pas);

    const Entiers e{r.CoteHolo > CoteZones16Bits};
    THoloProp zone;
    switch (r.Mode) {
    case ModeEtendue::RayonPix:
        zone.R2Max = e.Carre(e.Rayon(Tronquer(r.Etendue)));
        break;
    case ModeEtendue::NbLambdas:
        zone.R2Max = R2MaxNbLambdas(r, z, e);
        break;
    case ModeEtendue::TailleMinLambda:
        zone.R2Max = R2MaxTailleMinLambda(r, z, s, e);
        break;
    }

    const Etendu pas = r.Pas;
    zone.Coef = VersSimple(Diviser(PiEtendu * (pas * pas), static_cast<Etendu>(r.Lambda) * z));

    const Etendu echelle =
        Diviser(static_cast<Etendu>(static_cast<int64_t>(r.CoteHolo) - 2 * static_cast<int64_t>(r.Marge)), 200);
    zone.X = e.Centre(Tronquer(point.X * echelle + r.Marge));
    zone.Y = e.Centre(Tronquer(r.Marge + point.Y * echelle));
    return zone;
}

std::vector<THoloProp> ConstruireZones(const std::vector<THoloObj>& points, const ReglagesHolo& r) {
    std::vector<THoloProp> zones;
    zones.reserve(points.size());
    for (const THoloObj& p : points) zones.push_back(ZoneDuPoint(p, r));
    return zones;
}

} // namespace zonaplot
