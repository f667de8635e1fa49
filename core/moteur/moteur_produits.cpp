#include "moteur_produits.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "cosinus.h"
#include "jeu_instructions.h"
#include "moteur_tables.h"

namespace zonaplot::moteur {

namespace {

// Zeros after each table, for the last vector of a row.
constexpr int64_t Marge = 8;

// How far the product may stray from the true cosine: four tabulated
// values, each within ErreurCosSinPrecis, and the roundings of the
// product's small parts (near 2^-104); plus how far the cosine's pair may.
constexpr double Tolerance = cosinus_detail::ErreurPaire + 4 * ErreurCosSinPrecis + 0x1p-96;
// With the phase, also eps²/2 (eps below 2^-39 for arguments below 2^24)
// and the roundings of eps sin X.
constexpr double TolerancePhase = Tolerance + 0x1p-78;

// One vector of products Ca Cb - Sa Sb = cos X as a pair (t, e), |e| at
// most half an ulp of t (exact while |t| is not tiny), and sin X roughly.
// The products of the heads are exact, r + re their difference exactly,
// and the small parts fused where the processor can: only the accuracy of
// this sum matters, not its bits.
template <class Isa>
__attribute__((always_inline)) inline void Produit(const double* ch, const double* cl, const double* sh,
                                                   const double* sl, const typename Isa::V& cbh,
                                                   const typename Isa::V& cbl, const typename Isa::V& sbh,
                                                   const typename Isa::V& sbl, typename Isa::V& t,
                                                   typename Isa::V& e, typename Isa::V& sinX) {
    using V = typename Isa::V;
    V cah, cal, sah, sal;
    std::memcpy(&cah, ch, sizeof cah);
    std::memcpy(&cal, cl, sizeof cal);
    std::memcpy(&sah, sh, sizeof sah);
    std::memcpy(&sal, sl, sizeof sal);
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
    e = bas - (t - r);
    sinX = sah * cbh + cah * sbh;
}

// The rounding of t + e to 64 bits as ArrondirPaires would give it
// (t, er), and the lanes that cannot be trusted: within `tolerance` of a
// midpoint of the 64-bit grid, below a power of two (where the grid is
// finer), or rounding to a midpoint of the 53-bit grid (where the split
// into t and er is not unique).
template <class Isa>
__attribute__((always_inline)) inline unsigned Arrondir(const typename Isa::V& t, const typename Isa::V& e,
                                                        double tolerance, typename Isa::V& er) {
    using V = typename Isa::V;
    using I = typename Isa::I;
    // The 64-bit grid around t: step q; e rounded to it, ties to even.
    const I bitsT = (I)t;
    const V puissance = (V)(bitsT & 0x7ff0000000000000);
    const V q = puissance * 0x1p-63;
    const V m = puissance * 0x1.8p-11;
    er = (e + m) - m;
    // |e - er| is at most q/2; within the tolerance of it, a midpoint is
    // near (always so for tiny t, whose grid is finer than the tolerance).
    const unsigned pres = Isa::AuMoins((V)((I)(e - er) & 0x7fffffffffffffff), q * 0.5 - tolerance);
    // A power of two with e below it in magnitude (e and t of opposite signs).
    const unsigned sousPuissance =
        Isa::Egaux((V)(bitsT & 0x7fffffffffffffff), puissance) & Isa::Negatifs((I)e ^ bitsT);
    const unsigned milieu53 = Isa::Egaux((V)((I)er & 0x7fffffffffffffff), q * 1024);
    return pres | sousPuissance | milieu53;
}

// With the phase pi_d (pi rounded to a double), the term-by-term evaluation
// takes the cosine of x' = X + pi_d rounded to 64 bits, X = Coef d² exact.
// With eps = x' - X - pi (the rounding of x' and pi_d - pi, both tiny),
// cos x' = -cos(X + eps) = -cos X + eps sin X, within eps²/2. On entry
// (t, e) is cos X as a pair; on return, cos x' as one, and the lanes where
// x' could not be found exactly are added to durs.
constexpr double PiDoubleMoinsPi = -0x1.1a62633145c07p-53;  // PhaseInverse - pi, to 2^-106

// -(t + e) + eps sinX, as a pair (t, e).
template <class Isa>
__attribute__((always_inline)) inline void Corriger(const typename Isa::V& eps, const typename Isa::V& sinX,
                                                    typename Isa::V& t, typename Isa::V& e) {
    using V = typename Isa::V;
    const V bas = eps * sinX - e;
    const V tn = bas - t;
    e = bas - (tn + t);
    t = tn;
}

template <class Isa>
__attribute__((always_inline)) inline void AvecPhase(const typename Isa::V& a, double b2, double coef,
                                                     const typename Isa::V& sinX, typename Isa::V& t,
                                                     typename Isa::V& e, unsigned& durs) {
    using V = typename Isa::V;
    using I = typename Isa::I;
    // X = xh + xl exactly: d² below 2^31 splits into a multiple of 2^20 and
    // a rest below 2^19, whose products by the 24-bit coef are exact.
    const V d2 = a * a + b2;
    const V haut20 = (d2 + 0x1.8p72) - 0x1.8p72;
    const V ph = haut20 * coef, pl = (d2 - haut20) * coef;
    const V xh = ph + pl, xv = xh - ph;
    const V xl = (ph - (xh - xv)) + (pl - xv);
    // S = X + pi_d = u + v + w exactly, |v| at most half an ulp of u.
    const V u0 = xh + PhaseInverse, uv = u0 - xh;
    const V e1 = (xh - (u0 - uv)) + (PhaseInverse - uv);
    const V v0 = e1 + xl, vv = v0 - e1;
    const V w = (e1 - (v0 - vv)) + (xl - vv);
    const V u = u0 + v0;
    const V v = v0 - (u - u0);
    // x' = u + vr, vr = v rounded to the 64-bit grid of u (ties: see below).
    const I bitsU = (I)u;
    const V puissance = (V)(bitsU & 0x7ff0000000000000);
    const V q = puissance * 0x1p-63;
    const V m = puissance * 0x1.8p-11;
    const V vr = (v + m) - m;
    // A tie (which w breaks), or u a power of two with v below it.
    durs |= Isa::Egaux((V)((I)(v - vr) & 0x7fffffffffffffff), q * 0.5) |
            (Isa::Egaux((V)(bitsU & 0x7fffffffffffffff), puissance) & Isa::Negatifs((I)v ^ bitsU));
    Corriger<Isa>(((vr - v) - w) + PiDoubleMoinsPi, sinX, t, e);
}

// How the phase enters: none, pi with x' = X + pi_d exactly (see
// TermesParProduits), or pi with x' rounded.
enum class Phase { Aucune, Exacte, Arrondie };

// The row's lanes from i: terms into t, er; the untrusted lanes returned.
template <class Isa, Phase P>
__attribute__((always_inline)) inline unsigned Vecteur(const double* ch, const double* cl, const double* sh,
                                                       const double* sl, const typename Isa::V& cbh,
                                                       const typename Isa::V& cbl, const typename Isa::V& sbh,
                                                       const typename Isa::V& sbl, const typename Isa::V& a,
                                                       double b2, double coef, typename Isa::V& t,
                                                       typename Isa::V& er) {
    typename Isa::V e, sinX;
    Produit<Isa>(ch, cl, sh, sl, cbh, cbl, sbh, sbl, t, e, sinX);
    if constexpr (P == Phase::Arrondie) {
        unsigned durs = 0;
        AvecPhase<Isa>(a, b2, coef, sinX, t, e, durs);
        return durs | Arrondir<Isa>(t, e, TolerancePhase, er);
    } else if constexpr (P == Phase::Exacte) {
        Corriger<Isa>(typename Isa::V{} + PiDoubleMoinsPi, sinX, t, e);
        return Arrondir<Isa>(t, e, TolerancePhase, er);
    } else {
        return Arrondir<Isa>(t, e, Tolerance, er);
    }
}

template <class Isa, Phase P>
__attribute__((always_inline)) inline void ProduitsEnSuite(const double* ch, const double* cl, const double* sh,
                                                           const double* sl, const double* ligne, double aMin,
                                                           double coef, size_t n, double* haut, double* bas,
                                                           uint32_t* difficiles, size_t* compte) {
    using V = typename Isa::V;
    constexpr int Voies = Isa::Voies;
    const V cbh = V{} + ligne[0], cbl = V{} + ligne[1], sbh = V{} + ligne[2], sbl = V{} + ligne[3];
    const double b2 = ligne[4];
    V a;
    for (int l = 0; l < Voies; ++l) a[l] = aMin + l;
    size_t k = 0;
    size_t i = 0;
    for (; i + Voies <= n; i += Voies, a += Voies) {
        V t, er;
        unsigned durs = Vecteur<Isa, P>(ch + i, cl + i, sh + i, sl + i, cbh, cbl, sbh, sbl, a, b2, coef, t, er);
        std::memcpy(haut + i, &t, sizeof t);
        std::memcpy(bas + i, &er, sizeof er);
        for (; durs != 0; durs &= durs - 1) difficiles[k++] = static_cast<uint32_t>(i + __builtin_ctz(durs));
    }
    if (i < n) {
        // The tables hold zeros past the row.
        V t, er;
        unsigned durs = Vecteur<Isa, P>(ch + i, cl + i, sh + i, sl + i, cbh, cbl, sbh, sbl, a, b2, coef, t, er);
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

#define ZONAPLOT_PRODUITS(NOM, PHASE)                                                                          \
    template <class Isa>                                                                                     \
    __attribute__((always_inline)) inline void NOM(const double* ch, const double* cl, const double* sh,     \
                                                   const double* sl, const double* ligne, double aMin,       \
                                                   double coef, size_t n, double* haut, double* bas,         \
                                                   uint32_t* difficiles, size_t* compte) {                   \
        ProduitsEnSuite<Isa, PHASE>(ch, cl, sh, sl, ligne, aMin, coef, n, haut, bas, difficiles, compte);   \
    }
ZONAPLOT_PRODUITS(ProduitsSansPhase, Phase::Aucune)
ZONAPLOT_PRODUITS(ProduitsPhaseExacte, Phase::Exacte)
ZONAPLOT_PRODUITS(ProduitsPhaseArrondie, Phase::Arrondie)
#undef ZONAPLOT_PRODUITS

#define ZONAPLOT_PARAMETRES_PRODUITS                                                                        \
    (const double* ch, const double* cl, const double* sh, const double* sl, const double* ligne, double aMin, \
     double coef, size_t n, double* haut, double* bas, uint32_t* difficiles, size_t* compte)
#define ZONAPLOT_ARGUMENTS_PRODUITS (ch, cl, sh, sl, ligne, aMin, coef, n, haut, bas, difficiles, compte)
ZONAPLOT_PAR_JEU(ProduitsSansPhaseParJeu, ZONAPLOT_PARAMETRES_PRODUITS, ProduitsSansPhase, ZONAPLOT_ARGUMENTS_PRODUITS)
ZONAPLOT_PAR_JEU(ProduitsPhaseExacteParJeu, ZONAPLOT_PARAMETRES_PRODUITS, ProduitsPhaseExacte, ZONAPLOT_ARGUMENTS_PRODUITS)
ZONAPLOT_PAR_JEU(ProduitsPhaseArrondieParJeu, ZONAPLOT_PARAMETRES_PRODUITS, ProduitsPhaseArrondie,
                 ZONAPLOT_ARGUMENTS_PRODUITS)
#undef ZONAPLOT_PARAMETRES_PRODUITS
#undef ZONAPLOT_ARGUMENTS_PRODUITS

} // namespace

TablesCosSin PreparerCosSin(const std::vector<THoloProp>& zones, int32_t taille, double phase, EquipeFils& equipe,
                            Reserve& reserve, const std::vector<char>* retenues) {
    TablesCosSin res;
    res.TableDeZone.assign(zones.size(), -1);
    if (!(phase == 0 || phase == PhaseInverse) || taille <= 0) return res;
    // The largest offset per depth; Coef k² must be an exact double (k² below
    // 2^29), and every argument, up to Coef (a² + b²), within the batched
    // cosine's range, so that the terms left over can go to it.
    Profondeurs profondeurs;
    for (size_t j = 0; j < zones.size(); ++j) {
        if (retenues && !(*retenues)[j]) continue;
        const THoloProp& z = zones[j];
        const int64_t k = std::max(Portee(z.X, taille), Portee(z.Y, taille));
        const auto d2 = static_cast<double>(2 * k * k);
        if (!std::isfinite(z.Coef) || k * k >= (int64_t{1} << 29) ||
            !(std::fabs(static_cast<double>(z.Coef)) * d2 < cosinus_detail::LimiteRapide)) {
            continue;
        }
        res.TableDeZone[j] = profondeurs.Ajouter(z.Coef, k);
    }
    const std::vector<float>& coefs = profondeurs.Coefs;
    const std::vector<int64_t>& portees = profondeurs.Portees;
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

size_t TermesParProduits(const CosSinCarres& t, const THoloProp& z, double phase, int64_t b, int64_t aMin, size_t n,
                         double* haut, double* bas, uint32_t* difficiles) {
    const double ligne[5] = {t.CosH[b], t.CosL[b], t.SinH[b], t.SinL[b], static_cast<double>(b * b)};
    size_t compte = 0;
    const double* a[4] = {t.CosH + aMin, t.CosL + aMin, t.SinH + aMin, t.SinL + aMin};
    if (phase == 0) {
        ProduitsSansPhaseParJeu(a[0], a[1], a[2], a[3], ligne, static_cast<double>(aMin), z.Coef, n, haut, bas,
                                difficiles, &compte);
        return compte;
    }
    // X = Coef d² is a multiple of Coef's last bit, and pi_d of 2^-48: when
    // that bit is not below 2^-48 and |X| < 2^15, X + pi_d spans at most 64
    // bits, so adding pi_d to X does not round (the usual case).
    const int64_t aLoin = std::max(aMin, aMin + static_cast<int64_t>(n) - 1);
    const double plusGrand = std::fabs(static_cast<double>(z.Coef)) * static_cast<double>(aLoin * aLoin + b * b);
    if (std::fabs(z.Coef) >= 0x1p-25f && plusGrand < 0x1p15) {
        ProduitsPhaseExacteParJeu(a[0], a[1], a[2], a[3], ligne, static_cast<double>(aMin), z.Coef, n, haut, bas,
                                  difficiles, &compte);
    } else {
        ProduitsPhaseArrondieParJeu(a[0], a[1], a[2], a[3], ligne, static_cast<double>(aMin), z.Coef, n, haut, bas,
                                    difficiles, &compte);
    }
    return compte;
}

} // namespace zonaplot::moteur
