#include "moteur_couleurs.h"

#include <cmath>

#include "arithmetique.h"
#include "jeu_instructions.h"

namespace zonaplot::moteur {

Palette::Palette(const PlanCalcul& plan)
    : noirBlanc_(plan.NoirBlanc), seuil_(plan.Reglages.Seuil), norme_(plan.Norme), facteur_(plan.Facteur),
      rouge_(plan.Rouge), vert_(plan.Vert), bleu_(plan.Bleu) {
    for (int k = 0; k < 256; ++k) parUnite_[k] = CouleurNiveau(k + 0.5, rouge_, vert_, bleu_);
}

Couleur Palette::Exacte(double somme) const {
    if (noirBlanc_) return somme >= seuil_ ? Blanc : Noir;
    const double niveau = static_cast<double>((static_cast<Etendu>(somme) + norme_) * facteur_);
    return CouleurNiveau(niveau, rouge_, vert_, bleu_);
}

namespace {

// The colours of levels in ]marge, 256 - marge[ that lie at least marge
// from an integer, from the colour of each unit interval; the other sums
// are left to the exact evaluation, `exacte(palette, somme)`.
constexpr double Marge = 0x1p-30;

__attribute__((noinline)) void ColorerExactement(const double* sommes, int n, Couleur* sortie, const Palette& palette,
                                                 Couleur (*exacte)(const Palette&, double)) {
    for (int l = 0; l < n; ++l) sortie[l] = exacte(palette, sommes[l]);
}

template <class Isa>
__attribute__((always_inline)) inline void ColorerParVecteurs(const double* sommes, int32_t n, double norme,
                                                          double facteur, const Couleur* parUnite, Couleur* sortie,
                                                          const Palette& palette,
                                                          Couleur (*exacte)(const Palette&, double)) {
    using V = typename Isa::V;
    using I = typename Isa::I;
    constexpr int Voies = Isa::Voies;
    int32_t x = 0;
    for (; x + Voies <= n; x += Voies) {
        V s;
        std::memcpy(&s, sommes + x, sizeof s);
        const V niveau = (s + norme) * facteur;
        // floor(niveau) for the levels kept: adding 1.5 * 2^52 to niveau - 1/2
        // rounds it to an integer (an integer level may come out one
        // below or above, and then fails the test on the rest).
        const V t = (niveau - 0.5) + 0x1.8p52;
        const V reste = niveau - (t - 0x1.8p52);
        const I k = (I)t & 255;
        // The comparisons also turn away a NaN.
        const unsigned facile = Isa::Masque(niveau >= Marge) & Isa::Masque(niveau < 256 - Marge) &
                                Isa::Masque(reste >= Marge) & Isa::Masque(reste <= 1 - Marge);
        if (facile == (1u << Voies) - 1) {
            for (int l = 0; l < Voies; ++l) sortie[x + l] = parUnite[k[l]];
        } else {
            // Rare: the whole vector exactly (which the table agrees with
            // where it applies), from memory.
            ColorerExactement(sommes + x, Voies, sortie + x, palette, exacte);
        }
    }
    for (; x < n; ++x) sortie[x] = exacte(palette, sommes[x]);
}

template <class Isa>
__attribute__((always_inline)) inline void NoirOuBlanc(const double* sommes, int32_t n, double seuil,
                                                       Couleur* sortie) {
    for (int32_t x = 0; x < n; ++x) sortie[x] = sommes[x] >= seuil ? Blanc : Noir;
}

Couleur ExacteDe(const Palette& palette, double somme) { return palette.Exacte(somme); }

} // namespace

ZONAPLOT_PAR_JEU(ColorerNiveaux,
                 (const double* sommes, int32_t n, double norme, double facteur, const Couleur* parUnite,
                  Couleur* sortie, const Palette& palette, Couleur (*exacte)(const Palette&, double)),
                 ColorerParVecteurs, (sommes, n, norme, facteur, parUnite, sortie, palette, exacte))
ZONAPLOT_PAR_JEU(ColorerNoirBlanc, (const double* sommes, int32_t n, double seuil, Couleur* sortie), NoirOuBlanc,
                 (sommes, n, seuil, sortie))

void Palette::Colorer(const double* sommes, int32_t n, Couleur* sortie) const {
    if (noirBlanc_) {
        ColorerNoirBlanc(sommes, n, seuil_, sortie);
    } else {
        ColorerNiveaux(sommes, n, norme_, facteur_, parUnite_, sortie, *this, ExacteDe);
    }
}

} // namespace zonaplot::moteur
