#pragma once
// The intensity as 16-bit levels, for files that keep more than the screen
// shows: the same curves as the 8-bit picture (rendu_intensite.h), the
// brightest pixel at 65535, each pixel's curve computed exactly.
#include "rendu_intensite.h"

#include <cstdint>
#include <span>
#include <string>

namespace zonaplot::reconstruction {

// One level per value of `intensite` into `niveaux` (same size), rounded to
// the nearest; a picture without light is black.
void RendreNiveaux16(std::span<const float> intensite, const Rendu& rendu,
                     std::span<uint16_t> niveaux);

// "lineaire", "gamma 0.5", "log 3 decades": the rendering as the files and
// the command line name it (ASCII, a point for decimals).
std::string NomRendu(const Rendu& rendu);

} // namespace zonaplot::reconstruction
