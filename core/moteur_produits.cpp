#include "moteur_produits.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

#include "cosinus.h"
#include "jeu_instructions.h"

namespace zonaplot::moteur {

namespace {

// Zeros after each table, for the last vector of a row.
constexpr int64_t Marge = 8;

// How far the product may stray from the true cosine: four tabulated
// values, each within ErreurCosSinPrecis, and the roundings of the
// product's small parts (near 2^-104); plus how far the cosine's pair may.
constexpr double Tolerance = cosinus_detail::ErreurPaire + 4 * ErreurCosSinPrecis + 0x1p-96;

// Farthest offset from a centre to a pixel of 0..taille-1 along one axis.
int64_t Portee(int64_t centre, int32_t taille) {
    return std::max(std::abs(centre), std::abs(static_cast<int64_t>(taille) - 1 - centre));
}

// One vector of terms: the product as a pair (t, e), its rounding to 64
// bits as ArrondirPaires would give it (t, er), and the lanes that cannot
// be trusted: within Tolerance of a midpoint of the 64-bit grid, below a
// power of two (where the grid is finer), or rounding to a midpoint of the
// 53-bit grid (where the split into t and er is not unique).
template <class Isa>
__attribute__((always_inline)) inline unsigned Produit(const double* ch, const double* cl, const double* sh,
                                                       const double* sl, const typename Isa::V& cbh,
                                                       const typename Isa::V& cbl, const typename Isa::V& sbh,
                                                       const typename Isa::V& sbl, typename Isa::V& t,
                                                       typename Isa::V& er) {
    using V = typename Isa::V;
    using I = typename Isa::I;
    V cah, cal, sah, sal;
    std::memcpy(&cah, ch, sizeof cah);
    std::memcpy(&cal, cl, sizeof cal);
    std::memcpy(&sah, sh, sizeof sah);
    std::memcpy(&sal, sl, sizeof sal);
    // Ca Cb - Sa Sb: the products of the heads exactly, r + re their
    // difference exactly, and the small parts (fused where the processor
    // can: only the accuracy of this sum matters, not its bits).
    const V p1 = cah * cbh, p2 = sah * sbh;
    V e1, e2;
    Isa::ErreurProduit(cah, cbh, p1, e1);
    Isa::ErreurProduit(sah, sbh, p2, e2);
    const V r = p1 - p2, rv = r - p1;
    const V re = (p1 - (r - rv)) - (p2 + rv);
    V croises, x;
    Isa::Fma(sal, sbh, sah * sbl, x);
    Isa::Fma(cal, cbh, e1 - (e2 + x), x);
    Isa::Fma(cah, cbl, x, croises);
    const V bas = re + croises;
    t = r + bas;
    const V e = bas - (t - r);  // exact while |t| is not tiny
    // The 64-bit grid around t: step q; e rounded to it, ties to even.
    const I bitsT = (I)t;
    const V puissance = (V)(bitsT & 0x7ff0000000000000);
    const V q = puissance * 0x1p-63;
    const V m = puissance * 0x1.8p-11;
    er = (e + m) - m;
    // |e - er| is at most q/2; within Tolerance of it, a midpoint is near
    // (always so for tiny t, whose grid is finer than Tolerance).
    const unsigned pres = Isa::AuMoins((V)((I)(e - er) & 0x7fffffffffffffff), q * 0.5 - Tolerance);
    // A power of two with e below it in magnitude (e and t of opposite signs).
    const unsigned sousPuissance =
        Isa::Egaux((V)(bitsT & 0x7fffffffffffffff), puissance) & Isa::Negatifs((I)e ^ bitsT);
    const unsigned milieu53 = Isa::Egaux((V)((I)er & 0x7fffffffffffffff), q * 1024);
    return pres | sousPuissance | milieu53;
}

template <class Isa>
__attribute__((always_inline)) inline void ProduitsEnSuite(const double* ch, const double* cl, const double* sh,
                                                           const double* sl, const double* b, size_t n,
                                                           double* haut, double* bas, uint32_t* difficiles,
                                                           size_t* compte) {
    using V = typename Isa::V;
    constexpr int Voies = Isa::Voies;
    const V cbh = V{} + b[0], cbl = V{} + b[1], sbh = V{} + b[2], sbl = V{} + b[3];
    size_t k = 0;
    size_t i = 0;
    for (; i + Voies <= n; i += Voies) {
        V t, er;
        unsigned durs = Produit<Isa>(ch + i, cl + i, sh + i, sl + i, cbh, cbl, sbh, sbl, t, er);
        std::memcpy(haut + i, &t, sizeof t);
        std::memcpy(bas + i, &er, sizeof er);
        for (; durs != 0; durs &= durs - 1) difficiles[k++] = static_cast<uint32_t>(i + __builtin_ctz(durs));
    }
    if (i < n) {
        // The tables hold zeros past the row.
        V t, er;
        unsigned durs = Produit<Isa>(ch + i, cl + i, sh + i, sl + i, cbh, cbl, sbh, sbl, t, er);
        double th[Voies], tl[Voies];
        std::memcpy(th, &t, sizeof th);
        std::memcpy(tl, &er, sizeof tl);
        const size_t reste = n - i;
        std::memcpy(haut + i, th, reste * sizeof(double));
        std::memcpy(bas + i, tl, reste * sizeof(double));
        durs &= (1u << reste) - 1;
        for (; durs != 0; durs &= durs - 1) difficiles[k++] = static_cast<uint32_t>(i + __builtin_ctz(durs));
    }
    *compte = k;
}

ZONAPLOT_PAR_JEU(Produits,
                 (const double* ch, const double* cl, const double* sh, const double* sl, const double* b, size_t n,
                  double* haut, double* bas, uint32_t* difficiles, size_t* compte),
                 ProduitsEnSuite, (ch, cl, sh, sl, b, n, haut, bas, difficiles, compte))

} // namespace

TablesCosSin PreparerCosSin(const std::vector<THoloProp>& zones, int32_t taille, double phase, EquipeFils& equipe,
                            Reserve& reserve) {
    TablesCosSin res;
    res.TableDeZone.assign(zones.size(), -1);
    if (phase != 0 || taille <= 0) return res;
    // The largest offset per depth; Coef k² must be an exact double (k² below
    // 2^29), and every argument, up to Coef (a² + b²), within the batched
    // cosine's range, so that the terms left over can go to it.
    std::map<float, int32_t> index;
    std::vector<int64_t> portees;
    std::vector<float> coefs;
    for (size_t j = 0; j < zones.size(); ++j) {
        const THoloProp& z = zones[j];
        const int64_t k = std::max(Portee(z.X, taille), Portee(z.Y, taille));
        const auto d2 = static_cast<double>(2 * k * k);
        if (!std::isfinite(z.Coef) || k * k >= (int64_t{1} << 29) ||
            !(std::fabs(static_cast<double>(z.Coef)) * d2 < cosinus_detail::LimiteRapide)) {
            continue;
        }
        auto [it, nouveau] = index.try_emplace(z.Coef, static_cast<int32_t>(coefs.size()));
        if (nouveau) coefs.push_back(z.Coef), portees.push_back(0);
        portees[static_cast<size_t>(it->second)] = std::max(portees[static_cast<size_t>(it->second)], k);
        res.TableDeZone[j] = it->second;
    }
    size_t entrees = 0;
    for (const int64_t k : portees) entrees += static_cast<size_t>(k + 1 + Marge);
    double* memoire = reserve.CosSin.Preparer(4 * entrees);
    // Per table, its K + 1 + Marge values in each of the four quarters.
    res.Tables.resize(coefs.size());
    std::vector<size_t> debuts(coefs.size());
    size_t debut = 0;
    for (size_t i = 0; i < coefs.size(); ++i) {
        CosSinCarres& t = res.Tables[i];
        t.K = portees[i];
        debuts[i] = debut;
        t.CosH = memoire + debut;
        t.CosL = memoire + entrees + debut;
        t.SinH = memoire + 2 * entrees + debut;
        t.SinL = memoire + 3 * entrees + debut;
        debut += static_cast<size_t>(t.K + 1 + Marge);
    }
    std::atomic<size_t> suivante{0};
    auto travail = [&] {
        for (size_t i = suivante.fetch_add(1); i < res.Tables.size(); i = suivante.fetch_add(1)) {
            const auto n = static_cast<size_t>(res.Tables[i].K + 1);
            double* cosH = memoire + debuts[i];
            double* cosL = cosH + entrees;
            double* sinH = cosL + entrees;
            double* sinL = sinH + entrees;
            const double coef = coefs[i];
            for (size_t k = 0; k < n; ++k) cosH[k] = coef * static_cast<double>(k * k);  // exact
            CosSinPrecis(cosH, n, cosH, cosL, sinH, sinL);
            for (size_t k = n; k < n + Marge; ++k) cosH[k] = cosL[k] = sinH[k] = sinL[k] = 0;
        }
    };
    if (equipe.Fils() <= 1 || res.Tables.size() <= 1) {
        travail();
    } else {
        equipe.Executer([&](int) { travail(); }, travail, [] {});
    }
    return res;
}

size_t TermesParProduits(const CosSinCarres& t, int64_t b, int64_t aMin, size_t n, double* haut, double* bas,
                         uint32_t* difficiles) {
    const double ligne[4] = {t.CosH[b], t.CosL[b], t.SinH[b], t.SinL[b]};
    size_t compte = 0;
    Produits(t.CosH + aMin, t.CosL + aMin, t.SinH + aMin, t.SinL + aMin, ligne, n, haut, bas, difficiles, &compte);
    return compte;
}

} // namespace zonaplot::moteur
