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

template <int N, class Produit = ProduitDekker>
__attribute__((always_inline)) inline void Noyau(const typename Largeur<N>::V& xh, const typename Largeur<N>::V& xl,
                                                 typename Largeur<N>::V& haut, typename Largeur<N>::V& bas) {
    using V = typename Largeur<N>::V;
    using I = typename Largeur<N>::I;
    const PasReduction& r = Reduction;
    // Adding 1.5 * 2^52 rounds to an integer; the low bits of the sum's
    // mantissa are k modulo 512.
    const V t = xh * 0x1.45f306dc9c883p+6 + 0x1.8p52;  // 256 / pi
    const V k = t - 0x1.8p52;
    const I indice = (I)t & 511;

    // h = x - k pi / 256: the first two differences are exact (their terms
    // share a fine enough grid), the next ones are kept as pairs.
    const V r2 = (xh - k * r.P1) - k * r.P2;
    V a, ea, b, eb, c, ec;
    DeuxSommes(r2, -(k * r.P3), a, ea);
    DeuxSommes(a, xl, b, eb);
    DeuxSommes(b, -(k * r.P4), c, ec);
    const V reste = ((ea + eb) + ec) - k * r.P5;
    const V hh = c + reste;
    const V hl = reste - (hh - c);

    // |h| <= pi / 512: sin h - h and cos h - 1 to well below 2^-64.
    const V z = hh * hh;
    const V sinMoinsH = (hh * z) * (-0x1.5555555555555p-3 + z * (0x1.1111111111111p-7 + z * -0x1.a01a01a01a01ap-13));
    const V cosMoins1 = (z * -0.5 - hh * hl) + (z * z) * (0x1.5555555555555p-5 + z * -0x1.6c16c16c16c17p-10);

    V ch, cl, sh, sl;
    for (int i = 0; i < N; ++i) {
        const CosSinDD& e = TableCosSin[indice[i]];
        ch[i] = e.Ch, cl[i] = e.Cl, sh[i] = e.Sh, sl[i] = e.Sl;
    }
    // cos x = C + C (cos h - 1) - S h - S (sin h - h), S hh exactly.
    const V p = sh * hh;
    V pe, s, e;
    Produit::ErreurProduit(sh, hh, p, pe);
    DeuxSommes(ch, -p, s, e);
    haut = s;
    bas = e + (((cl - pe) - (sh * hl + sl * hh)) + (ch * cosMoins1 - sh * sinMoinsH));
}

} // namespace

void CosPaire(double xh, double xl, double& haut, double& bas) {
    using V = Largeur<1>::V;
    V h, b;
    Noyau<1>(V{xh}, V{xl}, h, b);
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

ZONAPLOT_PAR_JEU(CosPaires, (const double* xh, const double* xl, size_t n, double* haut, double* bas), CosParLots,
                 (xh, xl, n, haut, bas))
ZONAPLOT_PAR_JEU(ArrondirPaires, (const double* h, const double* l, size_t n, double* haut, double* bas),
                 ArrondirEnSuite, (h, l, n, haut, bas))

} // namespace zonaplot
