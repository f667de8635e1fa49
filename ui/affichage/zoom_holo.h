#pragma once
// The zoom of the hologram window: whole screen pixels per image pixel, or
// whole image pixels per screen pixel, so that the pattern is shown without
// any resampling (each screen pixel is the image pixel under it, never a
// blend). Between 25 % and 800 %.
#include <array>
#include <cstddef>
#include <cstdint>

namespace zonaplot::ui {

struct ZoomHolo {
    // num screen pixels show den image pixels across; one of them is 1.
    int num = 1;
    int den = 1;

    int Pourcent() const { return 100 * num / den; }
    // A length of `image` pixels on the screen: the screen pixels that still
    // show a pixel of the image.
    int64_t Ecran(int64_t image) const { return (image * num + den - 1) / den; }
    // The image pixel under a screen pixel (negative before the image).
    int64_t Image(int64_t ecran) const {
        const int64_t p = ecran * den;
        return p >= 0 ? p / num : -((-p + num - 1) / num);
    }
    friend bool operator==(const ZoomHolo&, const ZoomHolo&) = default;
};

// The zooms offered, smallest first.
inline constexpr std::array<ZoomHolo, 11> ZoomsHolo{{{1, 4}, {1, 3}, {1, 2}, {1, 1}, {2, 1}, {3, 1},
                                                     {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}}};

// Position of `z` in ZoomsHolo, or of the nearest one below it.
int RangZoom(ZoomHolo z);

// The largest zoom of the list at which `cote` image pixels fit in `place`
// screen pixels (both sides), the smallest one when none does.
ZoomHolo ZoomAjuste(int largeur, int hauteur, int placeLargeur, int placeHauteur);

} // namespace zonaplot::ui
