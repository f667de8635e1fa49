/*
 * Turns float intensities into 16-bit levels through the same three curves as the 8-bit picture,
 * but computes each pixel's curve directly rather than through a lookup table, and gives a
 * rendering its text name.
 */
#include "rendu_precis.h"

#include "core/conversions.h"

#include <algorithm>
#include <cmath>

namespace zonaplot::reconstruction {

void RendreNiveaux16(std::span<const float> intensite, const Rendu& rendu,
                     std::span<uint16_t> niveaux) {
    const size_t n = std::min(intensite.size(), niveaux.size());
    const float maximum = IntensiteMax(intensite.first(n));
    // An empty picture, or one with no value above 0, ends here as black, so nothing is divided by
    // a zero maximum.
    if (!(maximum > 0)) {
        std::fill(niveaux.begin(), niveaux.begin() + static_cast<std::ptrdiff_t>(n), uint16_t{0});
        return;
    }
    const double inverse = 1.0 / maximum;
    for (size_t k = 0; k < n; ++k) {
        // Negative values clamp to 0 and stay black; x = 0 skips the curve, which keeps log10(0)
        // out. Example: logarithmic with 3 decades, x = 0.01 gives 1 - 2/3 = 0.333, level 21845.
        const double x = std::clamp(intensite[k] * inverse, 0.0, 1.0);
        double v = 0;
        if (x > 0) {
            switch (rendu.Mode) {
            case Contraste::Lineaire:
                v = x;
                break;
            case Contraste::Gamma:
                v = std::pow(x, rendu.Gamma);
                break;
            case Contraste::Logarithmique:
                v = std::max(0.0, 1 + std::log10(x) / rendu.Decades);
                break;
            }
        }
        // The clamp keeps the level within 0..65535 whatever the curve returns; linear x = 0.5
        // gives 32767.5, rounded to 32768.
        niveaux[k] = static_cast<uint16_t>(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
    }
}

std::string NomRendu(const Rendu& rendu) {
    switch (rendu.Mode) {
    case Contraste::Gamma:
        return "gamma " + FormaterDecimal(rendu.Gamma, 3, '.');
    case Contraste::Logarithmique:
        return "log " + FormaterDecimal(rendu.Decades, 2, '.') + " decades";
    case Contraste::Lineaire:
        // Any mode not named above also falls through to "lineaire".
        break;
    }
    return "lineaire";
}

} // namespace zonaplot::reconstruction
