#pragma once
// The plate as printed, from the hologram image: the level that the
// computation gave each pixel, 0..255 (the amplitude transmittance is
// level / 255). The screen colours are the ramp's and never printed, so the
// level is read back through the ramp; in black and white, black is 0 and
// white 255.
#include "core/couleurs.h"
#include "core/image_holo.h"

#include <cstdint>
#include <vector>

namespace zonaplot::reconstruction {

// The top-left taille x taille square of `image`, row after row from the
// top. Throws ErreurReconstruction when the image is smaller than that, or
// when the ramp has the same colour at both ends (the image then keeps no
// level).
std::vector<uint8_t> NiveauxImprimes(const ImageHolo& image, int32_t taille,
                                     const EtatCouleurs& couleurs);

} // namespace zonaplot::reconstruction
