#pragma once
// Everything an edit of the scene can change, taken whole: the points, the
// selection, where the next point takes its hidden coordinate from, whether
// the commands that need points are enabled, and both views pixel by pixel.
// The views are never rebuilt from the points (their pixels keep traces of
// the edits' order), so undoing an edit puts back the pixels themselves.
#include "core/scene.h"
#include "core/vue_raster.h"

#include <cstdint>
#include <vector>

namespace zonaplot {

struct EtatEdition {
    std::vector<THoloObj> Objets;
    int32_t Selection = -1;
    TPoint3D Dernier;
    bool Commandes = false;
    VueRaster XY;
    VueRaster ZY;
};

bool PixelsEgaux(const VueRaster& a, const VueRaster& b);
bool operator==(const EtatEdition& a, const EtatEdition& b);

} // namespace zonaplot
