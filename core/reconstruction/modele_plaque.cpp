/*
 * Models how a printed plate lets light through. It checks the dot gain, turns 0..255 levels into
 * clearness after ink spreads from dark neighbours, maps clearness to a real transmittance, and
 * scores a reconstructed picture by its peak over its mean.
 */
#include "modele_plaque.h"

#include "distance.h"

#include <algorithm>
#include <cmath>

namespace zonaplot::reconstruction {

void VerifierImpression(const Impression& i) {
    // The positive form of the test also refuses NaN.
    if (!(i.Engraissement >= 0 && i.Engraissement <= EngraissementMax)) {
        throw ErreurReconstruction(
            "L'engraissement doit être compris entre 0 et 0,5 pixel (l'encre déborde de chaque "
            "côté de son pixel d'au plus la moitié d'un pixel)");
    }
}

std::vector<float> ClarteImprimee(std::span<const uint8_t> niveaux, int32_t cote,
                                  double engraissement) {
    const size_t n = static_cast<size_t>(cote) * static_cast<size_t>(cote);
    std::vector<float> clarte(n);
    // Pixels beyond the end of `niveaux` keep clearness 0.
    for (size_t k = 0; k < n && k < niveaux.size(); ++k)
        clarte[k] = static_cast<float>(niveaux[k]) / 255.0f;
    // A gain of 0, a negative gain or NaN returns the plain level / 255.
    if (!(engraissement > 0)) return clarte;
    const double f = engraissement;
    // Darkness of a pixel, 0 beyond the plate's edge.
    const auto d = [&](int32_t x, int32_t y) -> double {
        if (x < 0 || y < 0 || x >= cote || y >= cote) return 0.0;
        return 1.0 - niveaux[static_cast<size_t>(y) * static_cast<size_t>(cote) +
                             static_cast<size_t>(x)] / 255.0;
    };
    for (int32_t y = 0; y < cote; ++y) {
        for (int32_t x = 0; x < cote; ++x) {
            const double g = d(x - 1, y), dr = d(x + 1, y), h = d(x, y - 1), b = d(x, y + 1);
            const double a = f * (g + dr), v = f * (h + b);
            // The coverage from the two directions is combined as independent events. For example,
            // with F = 0.5 and only the left neighbour black, a = 0.5 and v = 0, so a clear pixel
            // keeps half its light.
            double couvert = a + v - a * v;
            couvert += f * f *
                       (d(x - 1, y - 1) * (1 - g) * (1 - h) + d(x + 1, y - 1) * (1 - dr) * (1 - h) +
                        d(x - 1, y + 1) * (1 - g) * (1 - b) + d(x + 1, y + 1) * (1 - dr) * (1 - b));
            const size_t k = static_cast<size_t>(y) * static_cast<size_t>(cote) + static_cast<size_t>(x);
            // The coverage is capped at 1 so the clearness never goes negative.
            clarte[k] = static_cast<float>((1.0 - d(x, y)) * (1.0 - std::min(couvert, 1.0)));
        }
    }
    return clarte;
}

float TransmittanceReelle(float clarte, ModelePlaque modele) {
    // Any model other than Intensite returns the clearness unchanged.
    return modele == ModelePlaque::Intensite ? std::sqrt(clarte) : clarte;
}

double PicSurMoyenne(std::span<const float> intensite) {
    double somme = 0;
    float pic = 0;
    for (const float v : intensite) {
        somme += v;
        pic = std::max(pic, v);
    }
    // An empty or dark picture gives 0. For example, values {0, 0, 3, 1} have a mean of 1 and a
    // peak of 3, giving 3.
    if (intensite.empty() || !(somme > 0)) return 0;
    return pic / (somme / static_cast<double>(intensite.size()));
}

} // namespace zonaplot::reconstruction
