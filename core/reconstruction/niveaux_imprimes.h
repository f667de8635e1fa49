#pragma once
// The plate as printed, from the hologram image: what each pixel lets
// through, 0 (opaque) to 255 (clear), the amplitude transmittance being
// value / 255. What is printed or exported is the image's screen colours
// themselves (the exports store them as they are), so the plate is read from
// the colours, never from the computation's levels: a ramp from white to
// black prints level 0 clear, and so is its plate. A colour is as clear as
// its luminance (the grey a printer or a scanner makes of it, Rec. 709
// weights): exact for black and white and for every grey ramp.
#include "core/image_holo.h"

#include <cstdint>
#include <vector>

namespace zonaplot::reconstruction {

// Transmittance of a 0x00BBGGRR colour, 0..255.
uint8_t TransmittanceCouleur(Couleur couleur);

// The top-left taille x taille square of `image`, row after row from the
// top. Throws ErreurReconstruction when the image is smaller than that.
std::vector<uint8_t> NiveauxImprimes(const ImageHolo& image, int32_t taille);

} // namespace zonaplot::reconstruction
