/*
 * Turns per-pixel sums into colours, either by comparing each sum with a threshold for black or
 * white, or through a level (sum + Norme) * Facteur mapped to a colour. Palette precomputes one
 * colour per unit interval of level. The vector passes colour a sum from that table when its level
 * lies clearly inside an interval, and list the positions too near an interval's edge or outside
 * 0..256. Colorer redoes those positions with Exacte, which forms the level in extended precision.
 * ColorerApproche, for sums that carry an error bound, only returns those positions.
 */
#include "moteur_couleurs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "arithmetique.h"
#include "jeu_instructions.h"

namespace zonaplot::moteur {

Palette::Palette(const PlanCalcul& plan)
    : noirBlanc_(plan.NoirBlanc), seuil_(plan.Reglages.Seuil), norme_(plan.Norme), facteur_(plan.Facteur),
      rouge_(plan.Rouge), vert_(plan.Vert), bleu_(plan.Bleu) {
    // Entry k stands for every level in [k, k+1); the vector passes use it only for levels at
    // least Marge inside such an interval.
    for (int k = 0; k < 256; ++k) parUnite_[k] = CouleurNiveau(k + 0.5, rouge_, vert_, bleu_);
}

Couleur Palette::Exacte(double somme) const {
    if (noirBlanc_) return somme >= seuil_ ? Blanc : Noir;
    // Norme is added to the sum in 64-bit precision before scaling, so the level is rounded to a
    // double only once.
    const double niveau = static_cast<double>((static_cast<Etendu>(somme) + norme_) * facteur_);
    return CouleurNiveau(niveau, rouge_, vert_, bleu_);
}

namespace {

// The colours of levels in ]marge, 256 - marge[ that lie at least marge
// from an integer, from the colour of each unit interval. Marge covers the
// double arithmetic of the level; for an approximate sum, its bound times
// Facteur is added.
constexpr double Marge = 0x1p-30;

// Lanes x..x+Voies-1 of sums s and bounds e, of which only the first
// `voies` exist: colours them where certain, lists the others.
template <class Isa, bool AvecEcarts>
__attribute__((always_inline)) inline void NiveauxDesVoies(int32_t x, const typename Isa::V& s,
                                                           const typename Isa::V& e, int voies, double norme,
                                                           double facteur, const Couleur* parUnite, Couleur* sortie,
                                                           int32_t* incertains, int32_t& compte) {
    using V = typename Isa::V;
    using I = typename Isa::I;
    V marge = V{} + Marge;
    // With an error bound e on the sum, the level can be off by about e * Facteur, so the margin
    // grows by that much.
    if constexpr (AvecEcarts) marge = e * facteur + marge;
    const V niveau = (s + norme) * facteur;
    // floor(niveau) for the levels kept: adding 1.5 * 2^52 to niveau - 1/2
    // rounds it to an integer (an integer level may come out one below or
    // above, and then fails the test on the rest).
    const V t = (niveau - 0.5) + 0x1.8p52;
    // For niveau 3.7, t holds 3 and reste is 0.7. For niveau 4.0, 3.5 rounds to even 4 and reste
    // is 0. For 5.0, 4.5 rounds to 4 and reste is 1. Both edge cases then fail the tests below.
    const V reste = niveau - (t - 0x1.8p52);
    // Because 1.5 * 2^52 leaves the low mantissa bits free, the integer sits in the low bits of t.
    // Masking with 255 keeps the index inside parUnite even for lanes that fail the tests.
    const I k = (I)t & 255;
    // The comparisons also turn away a NaN.
    const unsigned facile = Isa::AuMoins(niveau, marge) & Isa::AuMoins(256 - marge, niveau) &
                            Isa::AuMoins(reste, marge) & Isa::AuMoins(1 - marge, reste);
    // Every existing lane is written, uncertain ones included; those are overwritten later or left
    // to the caller, who finds them in incertains.
    for (int l = 0; l < voies; ++l) sortie[x + l] = parUnite[k[l]];
    // The mask drops the padding lanes beyond voies, so only real positions are listed.
    for (unsigned m = ~facile & ((1u << voies) - 1); m != 0; m &= m - 1) incertains[compte++] = x + __builtin_ctz(m);
}

// Colours the sums whose colour is certain, lists the others.
template <class Isa, bool AvecEcarts>
__attribute__((always_inline)) inline int32_t NiveauxParVecteurs(const double* sommes, const double* ecarts, int32_t n,
                                                                 double norme, double facteur, const Couleur* parUnite,
                                                                 Couleur* sortie, int32_t* incertains) {
    using V = typename Isa::V;
    constexpr int Voies = Isa::Voies;
    int32_t compte = 0;
    int32_t x = 0;
    V s{}, e{};
    for (; x + Voies <= n; x += Voies) {
        std::memcpy(&s, sommes + x, sizeof s);
        if constexpr (AvecEcarts) std::memcpy(&e, ecarts + x, sizeof e);
        NiveauxDesVoies<Isa, AvecEcarts>(x, s, e, Voies, norme, facteur, parUnite, sortie, incertains, compte);
    }
    if (x < n) {
        // The last partial vector is padded with zeros; passing voies = n - x keeps both the
        // writes and the list within n.
        s = V{}, e = V{};
        for (int l = 0; x + l < n; ++l) {
            s[l] = sommes[x + l];
            if constexpr (AvecEcarts) e[l] = ecarts[x + l];
        }
        NiveauxDesVoies<Isa, AvecEcarts>(x, s, e, n - x, norme, facteur, parUnite, sortie, incertains, compte);
    }
    return compte;
}

template <class Isa, bool AvecEcarts>
__attribute__((always_inline)) inline int32_t NoirOuBlanc(const double* sommes, const double* ecarts, int32_t n,
                                                          double seuil, Couleur* sortie, int32_t* incertains) {
    int32_t compte = 0;
    for (int32_t x = 0; x < n; ++x) {
        const double s = sommes[x];
        if constexpr (AvecEcarts) {
            const double e = ecarts[x];
            sortie[x] = s - e >= seuil ? Blanc : Noir;
            // A pixel is uncertain when [s - e, s + e] straddles the threshold; a NaN fails both
            // tests and is listed too.
            if (!(s - e >= seuil) && !(s + e < seuil)) incertains[compte++] = x;
        } else {
            sortie[x] = s >= seuil ? Blanc : Noir;
        }
    }
    return compte;
}

template <class Isa>
__attribute__((always_inline)) inline int32_t NiveauxExacts(const double* sommes, int32_t n, double norme,
                                                            double facteur, const Couleur* parUnite, Couleur* sortie,
                                                            int32_t* incertains) {
    return NiveauxParVecteurs<Isa, false>(sommes, nullptr, n, norme, facteur, parUnite, sortie, incertains);
}

template <class Isa>
__attribute__((always_inline)) inline int32_t NiveauxApproches(const double* sommes, const double* ecarts, int32_t n,
                                                               double norme, double facteur, const Couleur* parUnite,
                                                               Couleur* sortie, int32_t* incertains) {
    return NiveauxParVecteurs<Isa, true>(sommes, ecarts, n, norme, facteur, parUnite, sortie, incertains);
}

template <class Isa>
__attribute__((always_inline)) inline int32_t NoirBlancApproche(const double* sommes, const double* ecarts, int32_t n,
                                                                double seuil, Couleur* sortie, int32_t* incertains) {
    return NoirOuBlanc<Isa, true>(sommes, ecarts, n, seuil, sortie, incertains);
}

} // namespace

ZONAPLOT_PAR_JEU_RESULTAT(int32_t, ColorerNiveaux,
                          (const double* sommes, int32_t n, double norme, double facteur, const Couleur* parUnite,
                           Couleur* sortie, int32_t* incertains),
                          NiveauxExacts, (sommes, n, norme, facteur, parUnite, sortie, incertains))
ZONAPLOT_PAR_JEU_RESULTAT(int32_t, ColorerNiveauxApproches,
                          (const double* sommes, const double* ecarts, int32_t n, double norme, double facteur,
                           const Couleur* parUnite, Couleur* sortie, int32_t* incertains),
                          NiveauxApproches, (sommes, ecarts, n, norme, facteur, parUnite, sortie, incertains))
ZONAPLOT_PAR_JEU_RESULTAT(int32_t, ColorerNoirBlancApproche,
                          (const double* sommes, const double* ecarts, int32_t n, double seuil, Couleur* sortie,
                           int32_t* incertains),
                          NoirBlancApproche, (sommes, ecarts, n, seuil, sortie, incertains))

void Palette::Colorer(const double* sommes, int32_t n, Couleur* sortie) const {
    if (noirBlanc_) {
        // Without bounds every comparison is final, so no position is listed and incertains is
        // never touched.
        NoirOuBlanc<vecteurs::Generique, false>(sommes, nullptr, n, seuil_, sortie, nullptr);
        return;
    }
    // By pieces, so that the rare positions left over fit on the stack.
    constexpr int32_t Piece = 1024;
    int32_t incertains[Piece];
    for (int32_t debut = 0; debut < n; debut += Piece) {
        const int32_t m = std::min(Piece, n - debut);
        // The positions in incertains are relative to debut, hence the offset when they are redone
        // with Exacte.
        const int32_t compte = ColorerNiveaux(sommes + debut, m, norme_, facteur_, parUnite_, sortie + debut, incertains);
        for (int32_t i = 0; i < compte; ++i) sortie[debut + incertains[i]] = Exacte(sommes[debut + incertains[i]]);
    }
}

int32_t Palette::ColorerApproche(const double* sommes, const double* ecarts, int32_t n, Couleur* sortie,
                                 int32_t* incertains) const {
    // Unlike Colorer, this leaves provisional colours in sortie at the uncertain positions and
    // only returns those positions for the caller to settle.
    if (noirBlanc_) return ColorerNoirBlancApproche(sommes, ecarts, n, seuil_, sortie, incertains);
    return ColorerNiveauxApproches(sommes, ecarts, n, norme_, facteur_, parUnite_, sortie, incertains);
}

} // namespace zonaplot::moteur
