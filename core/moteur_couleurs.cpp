#include "moteur_couleurs.h"

#include <cmath>

#include "arithmetique.h"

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

void Palette::Colorer(const double* sommes, int32_t n, Couleur* sortie) const {
    if (noirBlanc_) {
        for (int32_t x = 0; x < n; ++x) sortie[x] = sommes[x] >= seuil_ ? Blanc : Noir;
        return;
    }
    constexpr double marge = 0x1p-30;
    for (int32_t x = 0; x < n; ++x) {
        const double niveau = (sommes[x] + norme_) * facteur_;
        // In range, the truncation is the floor; the comparisons also turn
        // away a NaN.
        if (niveau >= marge && niveau < 256 - marge) {
            const int32_t k = static_cast<int32_t>(niveau);
            const double reste = niveau - k;  // exact
            if (reste >= marge && reste <= 1 - marge) {
                sortie[x] = parUnite_[k];
                continue;
            }
        }
        sortie[x] = Exacte(sommes[x]);
    }
}

} // namespace zonaplot::moteur
