#include "cosinus.h"

#include <cstdint>
#include <cstring>

#include "jeu_instructions.h"

namespace zonaplot {

namespace cosinus_detail {
namespace {

// One step for N arguments at a time. Only +, - and * on doubles, in a
// fixed order (the build forbids contracting them into fused operations),
// so every width gives the same bits.
template <int N>
struct Largeur {
    typedef double V __attribute__((vector_size(N * sizeof(double))));
    typedef int64_t I __attribute__((vector_size(N * sizeof(double))));
};

// s + e = a + b exactly.
template <class V>
__attribute__((always_inline)) inline void DeuxSommes(const V& a, const V& b, V& s, V& e) {
    s = a + b;
    const V bv = s - a;
    e = (a - (s - bv)) + (b - bv);
}

// The exact error of a product, by Dekker's splitting.
struct ProduitDekker {
    template <class V>
    static void ErreurProduit(const V& a, const V& b, const V& p, V& e) {
        e = vecteurs::ErreurProduitDekker(a, b, p);
    }
};

// h = x - k pi / 256 (|h| <= pi / 512) as the pair hh + hl, to about
// 2^-100, and k modulo 512, for x = xh + xl.
template <int N>
__attribute__((always_inline)) inline void Reduire(const typename Largeur<N>::V& xh, const typename Largeur<N>::V& xl,
                                                   typename Largeur<N>::V& hh, typename Largeur<N>::V& hl,
                                                   typename Largeur<N>::I& indice) {
    using V = typename Largeur<N>::V;
    using I = typename Largeur<N>::I;
    const PasReduction& r = Reduction;
    // Adding 1.5 * 2^52 rounds to an integer; the low bits of the sum's
    // mantissa are k modulo 512.
    const V t = xh * 0x1.45f306dc9c883p+6 + 0x1.8p52;  // 256 / pi
    const V k = t - 0x1.8p52;
    indice = (I)t & 511;

    // The first two differences are exact (their terms share a fine enough
    // grid), the next ones are kept as pairs.
    const V r2 = (xh - k * r.P1) - k * r.P2;
    V a, ea, b, eb, c, ec;
    DeuxSommes(r2, -(k * r.P3), a, ea);
    DeuxSommes(a, xl, b, eb);
    DeuxSommes(b, -(k * r.P4), c, ec);
    const V reste = ((ea + eb) + ec) - k * r.P5;
    hh = c + reste;
    hl = reste - (hh - c);
}

// The tabulated cos and sin of k pi / 256 for each lane.
template <int N>
__attribute__((always_inline)) inline void Entrees(const typename Largeur<N>::I& indice, typename Largeur<N>::V& ch,
                                                   typename Largeur<N>::V& cl, typename Largeur<N>::V& sh,
                                                   typename Largeur<N>::V& sl) {
    for (int i = 0; i < N; ++i) {
        const CosSinDD& e = TableCosSin[indice[i]];
        ch[i] = e.Ch, cl[i] = e.Cl, sh[i] = e.Sh, sl[i] = e.Sl;
    }
}

// cos x as a pair within ErreurPaire of the true value.
template <int N, class Produit = ProduitDekker>
__attribute__((always_inline)) inline void Noyau(const typename Largeur<N>::V& xh, const typename Largeur<N>::V& xl,
                                                 typename Largeur<N>::V& haut, typename Largeur<N>::V& bas) {
    using V = typename Largeur<N>::V;
    using I = typename Largeur<N>::I;
    V hh, hl;
    I indice;
    Reduire<N>(xh, xl, hh, hl, indice);

    // z + ze = hh² exactly. cos h - 1 = -z/2 + reste; the series stop
    // below 2^-90 for |h| <= pi / 512.
    const V z = hh * hh;
    V ze;
    Produit::ErreurProduit(hh, hh, z, ze);
    const V sinMoinsH = (hh * z) * (-0x1.5555555555555p-3 + z * (0x1.1111111111111p-7 + z * -0x1.a01a01a01a01ap-13));
    const V cosReste = (ze * -0.5 - hh * hl) +
                       (z * z) * (0x1.5555555555555p-5 + z * (-0x1.6c16c16c16c17p-10 + z * 0x1.a01a01a01a01ap-16));

    V ch, cl, sh, sl;
    Entrees<N>(indice, ch, cl, sh, sl);
    // cos x = C cos h - S sin h = C - S hh - C z/2 + (terms below 2^-24),
    // the two products kept exactly: the error is that of sin h - h, near
    // 2^-76 at most.
    const V p = sh * hh, q = ch * z;
    V pe, qe, s, e, s2, e2;
    Produit::ErreurProduit(sh, hh, p, pe);
    Produit::ErreurProduit(ch, z, q, qe);
    DeuxSommes(ch, -p, s, e);
    DeuxSommes(s, q * -0.5, s2, e2);
    haut = s2;
    bas = (e + e2) + (((cl - pe) - (qe * 0.5 + cl * (z * 0.5))) - (sh * hl + sl * hh)) +
          (ch * cosReste - sh * sinMoinsH);
}

// cos x and sin x as pairs within ErreurCosSinPrecis, for x a double.
// Slower than Noyau: every part above 2^-60 is kept as a pair.
template <int N, class Produit = ProduitDekker>
__attribute__((always_inline)) inline void NoyauCosSin(const typename Largeur<N>::V& x, typename Largeur<N>::V& cosH,
                                                       typename Largeur<N>::V& cosL, typename Largeur<N>::V& sinH,
                                                       typename Largeur<N>::V& sinL) {
    using V = typename Largeur<N>::V;
    using I = typename Largeur<N>::I;
    V hh, hl;
    I indice;
    Reduire<N>(x, V{}, hh, hl, indice);

    // h² = z + zl.
    const V z = hh * hh;
    V ze;
    Produit::ErreurProduit(hh, hh, z, ze);
    const V zl = ze + 2.0 * (hh * hl);
    // z / 6 = u + ul, with 1/6 = U1 + U2.
    constexpr double U1 = 0x1.5555555555555p-3, U2 = 0x1.5555555555555p-57;
    const V u = z * U1;
    V ue;
    Produit::ErreurProduit(z, V{} + U1, u, ue);
    const V ul = ue + (z * U2 + zl * U1);
    // sin h - h = -h z/6 + h w = smh + sml, w = z²/120 - z³/5040 + ...
    const V w = (z * z) * (0x1.1111111111111p-7 + z * (-0x1.a01a01a01a01ap-13 + z * 0x1.71de3a556c734p-19));
    const V m = hh * u;
    V me;
    Produit::ErreurProduit(hh, u, m, me);
    const V smh = -m;
    const V sml = hh * w - (me + (hh * ul + hl * u));
    // cos h - 1 = -z/2 + (-zl/2 + z²/24 - z³/720 + ...) = cmh + cml.
    const V cmh = z * -0.5;
    const V cml = zl * -0.5 + (z * z) * (0x1.5555555555555p-5 +
                                         z * (-0x1.6c16c16c16c17p-10 + z * (0x1.a01a01a01a01ap-16 + z * -0x1.27e4fb7789f5cp-22)));
    // A = cos h = Ah + Al, B = sin h = Bh + Bl.
    V ah, ae, bh, be;
    DeuxSommes(V{} + 1.0, cmh, ah, ae);
    const V al = ae + cml;
    DeuxSommes(hh, smh, bh, be);
    const V bl = (be + hl) + sml;

    V ch, cl, sh, sl;
    Entrees<N>(indice, ch, cl, sh, sl);
    // cos x = C A - S B, sin x = S A + C B.
    const V p1 = ch * ah, p2 = sh * bh, p3 = sh * ah, p4 = ch * bh;
    V e1, e2, e3, e4;
    Produit::ErreurProduit(ch, ah, p1, e1);
    Produit::ErreurProduit(sh, bh, p2, e2);
    Produit::ErreurProduit(sh, ah, p3, e3);
    Produit::ErreurProduit(ch, bh, p4, e4);
    V r1, re1, r2, re2;
    DeuxSommes(p1, -p2, r1, re1);
    DeuxSommes(p3, p4, r2, re2);
    const V bas1 = re1 + ((e1 - e2) + ((ch * al + cl * ah) - (sh * bl + sl * bh)));
    const V bas2 = re2 + ((e3 + e4) + ((sh * al + sl * ah) + (ch * bl + cl * bh)));
    DeuxSommes(r1, bas1, cosH, cosL);
    DeuxSommes(r2, bas2, sinH, sinL);
}

} // namespace

namespace {

// The exact error of a product in one fused operation, for one lane: the
// same value as Dekker's splitting, so the same bits. (Without the fused
// instruction the library's fma gives it too, slowly.)
struct ProduitFusionne {
    using V = Largeur<1>::V;
    static void ErreurProduit(const V& a, const V& b, const V& p, V& e) { e = V{__builtin_fma(a[0], b[0], -p[0])}; }
};

} // namespace

// Compiled twice, the processor picking the version at load time (except
// under the thread sanitizer, whose runtime is not up yet when the loader
// makes that choice).
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define ZONAPLOT_CLONES
#else
#define ZONAPLOT_CLONES __attribute__((target_clones("fma", "default")))
#endif
ZONAPLOT_CLONES void CosPaire(double xh, double xl, double& haut, double& bas) {
    using V = Largeur<1>::V;
    V h, b;
    Noyau<1, ProduitFusionne>(V{xh}, V{xl}, h, b);
    haut = h[0], bas = b[0];
}

} // namespace cosinus_detail

namespace {

// A vector at a time.
template <class Isa>
__attribute__((always_inline)) inline void CosParLots(const double* xh, const double* xl, size_t n, double* haut,
                                                      double* bas) {
    constexpr int N = Isa::Voies;
    using V = typename cosinus_detail::Largeur<N>::V;
    size_t i = 0;
    for (; i + N <= n; i += N) {
        V a, b, h, l;
        __builtin_memcpy(&a, xh + i, sizeof a);
        __builtin_memcpy(&b, xl + i, sizeof b);
        cosinus_detail::Noyau<N, Isa>(a, b, h, l);
        __builtin_memcpy(haut + i, &h, sizeof h);
        __builtin_memcpy(bas + i, &l, sizeof l);
    }
    for (; i < n; ++i) cosinus_detail::CosPaire(xh[i], xl[i], haut[i], bas[i]);
}

inline void ArrondirUn(double h, double l, double& haut, double& bas) {
    const Etendu v = static_cast<Etendu>(h) + l;
    haut = static_cast<double>(v);
    bas = static_cast<double>(v - haut);
}

// One vector of pairs (s, lo) rounded to 64 bits, into haut and bas.
template <class Isa>
__attribute__((always_inline)) inline void ArrondirVoies(const typename Isa::V& s, const typename Isa::V& lo,
                                                         double* haut, double* bas) {
    using V = typename Isa::V;
    using I = typename Isa::I;
    // t + e = s + lo exactly, |e| <= half an ulp of t (|lo| is far below
    // |s|). The 64-bit rounding keeps t and rounds e to a multiple of
    // q = ulp(t) / 2^11, ties to even, as adding and taking back
    // 1.5 * 2^52 * q does.
    const V t = s + lo;
    const V e = lo - (t - s);
    const V puissance = (V)((I)t & 0x7ff0000000000000);
    const V m = puissance * 0x1.8p-11;
    const V er = (e + m) - m;
    std::memcpy(haut, &t, sizeof t);
    std::memcpy(bas, &er, sizeof er);
    // Below a power of two (in magnitude) the grid is finer: left to the
    // 80-bit unit, as are tiny values.
    const V absT = (V)((I)t & 0x7fffffffffffffff);
    const V versZero = e * (V)(((I)t & INT64_MIN) | (I)(V{} + 1.0));  // e times the sign of t
    unsigned masque =
        (Isa::Masque(absT == puissance) & Isa::Masque(versZero < 0)) | Isa::Masque(puissance < 0x1p-900);
    for (; masque != 0; masque &= masque - 1) {
        const int k = __builtin_ctz(masque);
        ArrondirUn(s[k], lo[k], haut[k], bas[k]);
    }
}

template <class Isa>
__attribute__((always_inline)) inline void ArrondirEnSuite(const double* h, const double* l, size_t n, double* haut,
                                                           double* bas) {
    using V = typename Isa::V;
    constexpr int Voies = Isa::Voies;
    size_t i = 0;
    for (; i + Voies <= n; i += Voies) {
        V s, lo;
        std::memcpy(&s, h + i, sizeof s);
        std::memcpy(&lo, l + i, sizeof lo);
        ArrondirVoies<Isa>(s, lo, haut + i, bas + i);
    }
    for (; i < n; ++i) ArrondirUn(h[i], l[i], haut[i], bas[i]);
}

} // namespace

template <class Isa>
__attribute__((always_inline)) inline void CosSinParLots(const double* x, size_t n, double* cosH, double* cosL,
                                                         double* sinH, double* sinL) {
    constexpr int N = Isa::Voies;
    using V = typename cosinus_detail::Largeur<N>::V;
    size_t i = 0;
    for (; i + N <= n; i += N) {
        V a, ch, cl, sh, sl;
        __builtin_memcpy(&a, x + i, sizeof a);
        cosinus_detail::NoyauCosSin<N, Isa>(a, ch, cl, sh, sl);
        __builtin_memcpy(cosH + i, &ch, sizeof ch);
        __builtin_memcpy(cosL + i, &cl, sizeof cl);
        __builtin_memcpy(sinH + i, &sh, sizeof sh);
        __builtin_memcpy(sinL + i, &sl, sizeof sl);
    }
    using V1 = typename cosinus_detail::Largeur<1>::V;
    for (; i < n; ++i) {
        V1 ch, cl, sh, sl;
        cosinus_detail::NoyauCosSin<1>(V1{x[i]}, ch, cl, sh, sl);
        cosH[i] = ch[0], cosL[i] = cl[0], sinH[i] = sh[0], sinL[i] = sl[0];
    }
}

ZONAPLOT_PAR_JEU(CosSinPrecis, (const double* x, size_t n, double* cosH, double* cosL, double* sinH, double* sinL),
                 CosSinParLots, (x, n, cosH, cosL, sinH, sinL))
ZONAPLOT_PAR_JEU(CosPaires, (const double* xh, const double* xl, size_t n, double* haut, double* bas), CosParLots,
                 (xh, xl, n, haut, bas))
ZONAPLOT_PAR_JEU(ArrondirPaires, (const double* h, const double* l, size_t n, double* haut, double* bas),
                 ArrondirEnSuite, (h, l, n, haut, bas))

} // namespace zonaplot
