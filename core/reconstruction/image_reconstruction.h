#pragma once
// The light at one distance as a measurement file holds it: levels of 8 or
// 16 bits through the chosen contrast, or the intensity itself as floats,
// with the description that lets the file be read later.
#include "description_image.h"
#include "exports/image_intensite.h"

#include <cstdint>
#include <span>

namespace zonaplot::reconstruction {

// `description` gives the depth (Bits), the rendering and the optics; its
// IntensiteMax is taken from `intensite`. `resolution` (dots per inch) is
// recorded as the computation's. std::bad_alloc when the values do not fit.
ImageIntensite ImageDeReconstruction(std::span<const float> intensite,
                                     DescriptionReconstruction description, int32_t resolution);

} // namespace zonaplot::reconstruction
