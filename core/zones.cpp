#include "zones.h"

#include "arithmetique.h"

namespace zonaplot {

namespace {

int32_t CarreBas32(int32_t t) { return Bas32(static_cast<int64_t>(t) * t); }

int32_t R2MaxNbLambdas(const ReglagesHolo& r, double z) {
    const Etendu L = r.Lambda;
    const Etendu a = static_cast<Etendu>(r.Etendue) - 0.25L;
    const Etendu radicande = (L * L) * (a * a) + ((2 * a) * L) * z;
    const Etendu rayon = Diviser(Racine(radicande), r.Pas);
    return Bas32(Tronquer(rayon * rayon));
}

int32_t R2MaxTailleMinLambda(const ReglagesHolo& r, double z, double s) {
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
    return CarreBas32(Bas32(Tronquer(rayon)));
}

} // namespace

THoloProp ZoneDuPoint(const THoloObj& point, const ReglagesHolo& r) {
    const double z = VersDouble(static_cast<Etendu>(point.Z) * r.PasZ + r.PositionZ);
    const double s = VersDouble(static_cast<Etendu>(r.Etendue) * r.Pas);

    THoloProp zone;
    switch (r.Mode) {
    case ModeEtendue::RayonPix:
        zone.R2Max = CarreBas32(Bas32(Tronquer(r.Etendue)));
        break;
    case ModeEtendue::NbLambdas:
        zone.R2Max = R2MaxNbLambdas(r, z);
        break;
    case ModeEtendue::TailleMinLambda:
        zone.R2Max = R2MaxTailleMinLambda(r, z, s);
        break;
    }

    const Etendu pas = r.Pas;
    zone.Coef = VersSimple(Diviser(PiEtendu * (pas * pas), static_cast<Etendu>(r.Lambda) * z));

    const Etendu echelle =
        Diviser(static_cast<Etendu>(static_cast<int64_t>(r.CoteHolo) - 2 * static_cast<int64_t>(r.Marge)), 200);
    zone.X = Bas16(Tronquer(point.X * echelle + r.Marge));
    zone.Y = Bas16(Tronquer(r.Marge + point.Y * echelle));
    return zone;
}

std::vector<THoloProp> ConstruireZones(const std::vector<THoloObj>& points, const ReglagesHolo& r) {
    std::vector<THoloProp> zones;
    zones.reserve(points.size());
    for (const THoloObj& p : points) zones.push_back(ZoneDuPoint(p, r));
    return zones;
}

} // namespace zonaplot
