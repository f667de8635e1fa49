#pragma once
// The two orthographic views of the scene and the pixel work every edit does
// on them. The views are never rebuilt from the scene while editing: each
// operation touches only the pixels of the point it moves and of the mark.
#include <array>
#include <cstdint>

#include "scene.h"
#include "vue_raster.h"

namespace zonaplot {

// One offset of the selection mark.
struct DecalageMarque {
    int8_t dx;
    int8_t dy;
};

// The mark is the disc dx^2 + dy^2 <= 24 (69 pixels), listed with dx from -4
// to 4 and, inside, dy from -4 to 4: the order in which it is painted.
inline constexpr std::array<DecalageMarque, 69> OffsetsMarque = [] {
    std::array<DecalageMarque, 69> offsets{};
    size_t n = 0;
    for (int dx = -4; dx <= 4; ++dx)
        for (int dy = -4; dy <= 4; ++dy)
            if (dx * dx + dy * dy <= 24)
                offsets[n++] = {static_cast<int8_t>(dx), static_cast<int8_t>(dy)};
    return offsets;
}();

class Vues {
public:
    VueRaster ImageXY; // front view: X across, Y down
    VueRaster ImageZY; // side view: Z across, Y down

    VueRaster& De(Vue vue) { return vue == Vue::XY ? ImageXY : ImageZY; }
    const VueRaster& De(Vue vue) const { return vue == Vue::XY ? ImageXY : ImageZY; }

    // Paints the yellow disc around `point` in both views: each white pixel of
    // the disc becomes yellow, front then side at every offset. Black pixels
    // (the point, other points) stay black; pixels outside a view are skipped.
    void MarquerSelection(const THoloObj& point);
    // The opposite rule over the same offsets: yellow becomes white, and a
    // pixel that turned black in the meantime stays black.
    void EffacerMarque(const THoloObj& point);

    // The point's pixel becomes black, in the front view then the side view,
    // whether or not another point already lies there.
    void Tracer(const THoloObj& point);
    void TracerXY(const THoloObj& point) { ImageXY.FixerPixel(point.X, point.Y, Noir); }
    void TracerZY(const THoloObj& point) { ImageZY.FixerPixel(point.Z, point.Y, Noir); }

    // Before the selected point leaves its pixel in a view: the pixel becomes
    // white unless another point lies on it too. Asked while the point still
    // has its old coordinates.
    void LibererXY(const Scene& scene);
    void LibererZY(const Scene& scene);

    // Both views entirely white, the front view first.
    void Effacer();
};

} // namespace zonaplot
