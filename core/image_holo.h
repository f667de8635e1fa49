#pragma once
// The hologram image: a square raster of 0x00BBGGRR colours, origin at the
// top left. The window owns it; the computation writes its top-left square.
#include <cstdint>
#include <vector>

#include "couleurs.h"

namespace zonaplot {

class ImageHolo {
public:
    ImageHolo() = default;
    ImageHolo(int largeur, int hauteur, Couleur fond = Blanc)
        : largeur_(largeur), hauteur_(hauteur),
          pixels_(static_cast<size_t>(largeur) * static_cast<size_t>(hauteur), fond) {}

    int Largeur() const { return largeur_; }
    int Hauteur() const { return hauteur_; }
    bool Contient(int64_t x, int64_t y) const {
        return x >= 0 && y >= 0 && x < largeur_ && y < hauteur_;
    }
    // Outside the image a read gives white and a write does nothing.
    Couleur Pixel(int64_t x, int64_t y) const {
        return Contient(x, y) ? pixels_[Index(x, y)] : Blanc;
    }
    void FixerPixel(int64_t x, int64_t y, Couleur c) {
        if (Contient(x, y)) pixels_[Index(x, y)] = c;
    }
    Couleur* Ligne(int y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(largeur_); }
    const Couleur* Ligne(int y) const {
        return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(largeur_);
    }
    const std::vector<Couleur>& Pixels() const { return pixels_; }

private:
    size_t Index(int64_t x, int64_t y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(largeur_) + static_cast<size_t>(x);
    }
    int largeur_ = 0;
    int hauteur_ = 0;
    std::vector<Couleur> pixels_;
};

} // namespace zonaplot
