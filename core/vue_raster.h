#pragma once
// One orthographic view of the scene: 201 x 201 pixels of 0x00BBGGRR colours,
// white background, black points, yellow selection mark.
#include <array>
#include <cstdint>

#include "couleurs.h"

namespace zonaplot {

class VueRaster {
public:
    static constexpr int Cote = 201;
    // What a read outside the view gives: none of the three view colours.
    static constexpr Couleur HorsVue = 0xFF000000u;

    VueRaster() { Effacer(); }

    static bool Contient(int x, int y) { return x >= 0 && y >= 0 && x < Cote && y < Cote; }
    Couleur Pixel(int x, int y) const { return Contient(x, y) ? pixels_[Index(x, y)] : HorsVue; }
    // Writing outside the view does nothing.
    void FixerPixel(int x, int y, Couleur c) {
        if (Contient(x, y)) pixels_[Index(x, y)] = c;
    }
    void Effacer() { pixels_.fill(Blanc); }
    const Couleur* Donnees() const { return pixels_.data(); }

private:
    static size_t Index(int x, int y) { return static_cast<size_t>(y) * Cote + static_cast<size_t>(x); }
    std::array<Couleur, static_cast<size_t>(Cote) * Cote> pixels_;
};

} // namespace zonaplot
