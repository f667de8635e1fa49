#pragma once
// The intensity as an 8-bit grey picture, the brightest pixel at 255.
#include <cstdint>
#include <span>

namespace zonaplot::reconstruction {

enum class Contraste {
    Lineaire,      // 255 x I / Imax
    Gamma,         // 255 x (I / Imax)^gamma: gamma below 1 lifts faint light
    Logarithmique, // 255 x (1 + log10(I / Imax) / decades), 0 below
};

struct Rendu {
    Contraste Mode = Contraste::Lineaire;
    double Gamma = 0.5;
    double Decades = 3;
};

// Largest value of `intensite` (0 for an empty or dark one).
float IntensiteMax(std::span<const float> intensite);

// One grey level per value of `intensite` into `gris` (same size). Rounded
// to the nearest level; a picture without light is black.
void RendreGris(std::span<const float> intensite, const Rendu& rendu, std::span<uint8_t> gris);

} // namespace zonaplot::reconstruction
