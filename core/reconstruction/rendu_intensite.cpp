#include "rendu_intensite.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

namespace zonaplot::reconstruction {

float IntensiteMax(std::span<const float> intensite) {
    float m = 0;
    for (const float v : intensite)
        m = std::max(m, v);
    return m;
}

void RendreGris(std::span<const float> intensite, const Rendu& rendu, std::span<uint8_t> gris) {
    const size_t n = std::min(intensite.size(), gris.size());
    const float maximum = IntensiteMax(intensite.first(n));
    if (!(maximum > 0)) {
        std::fill(gris.begin(), gris.begin() + static_cast<std::ptrdiff_t>(n), uint8_t{0});
        return;
    }
    if (rendu.Mode == Contraste::Lineaire) {
        const float f = 255.0f / maximum;
        for (size_t k = 0; k < n; ++k)
            gris[k] = static_cast<uint8_t>(std::min(intensite[k] * f + 0.5f, 255.0f));
        return;
    }
    // Gamma and logarithm through a table indexed by the top 16 bits of the
    // relative intensity's float: 7 bits of mantissa, a relative step of
    // 1/128, well under a grey level for either curve, and no pow or log per
    // pixel.
    const auto courbe = [&](double x) {
        if (x <= 0) return 0.0;
        if (rendu.Mode == Contraste::Gamma) return 255 * std::pow(x, rendu.Gamma);
        return std::max(0.0, 255 * (1 + std::log10(x) / rendu.Decades));
    };
    constexpr uint32_t Taille = (std::bit_cast<uint32_t>(1.0f) >> 16) + 1;
    std::vector<uint8_t> table(Taille);
    for (uint32_t k = 0; k < Taille; ++k) {
        // Middle of the bucket of floats whose top bits are k.
        const double x = std::bit_cast<float>((k << 16) | 0x8000u);
        table[k] =
            static_cast<uint8_t>(std::clamp(std::lround(courbe(std::min(x, 1.0))), 0L, 255L));
    }
    table[Taille - 1] = 255; // the brightest pixel itself
    const float inverse = 1.0f / maximum;
    for (size_t k = 0; k < n; ++k) {
        const float x = std::clamp(intensite[k] * inverse, 0.0f, 1.0f);
        gris[k] = table[std::bit_cast<uint32_t>(x) >> 16];
    }
}

} // namespace zonaplot::reconstruction
