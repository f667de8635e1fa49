#pragma once
// Stray points of a scanned cloud, and a model framed by its strays.
//
// A scan often carries a few points far from the object (a reflection, a
// speck of dust); fitted into the cube with them, the object shrinks to a
// few positions. A point is isolated when fewer than VoisinsMinimum other
// points lie within EcartIsolement times the cloud's typical spacing (the
// median distance of a point to its VoisinsMinimum-th nearest neighbour,
// measured on a fixed sample).
#include "modele_3d.h"

#include <cstdint>
#include <vector>

namespace zonaplot {

inline constexpr int VoisinsMinimum = 4;
inline constexpr double EcartIsolement = 8.0;

// One flag per point, true for an isolated one. A cloud of fewer than 16
// points, or whose spacing cannot be measured (all points at a few places),
// has none. The same points give the same flags.
std::vector<bool> PointsIsoles(const std::vector<Sommet3D>& points);

// True when most of the points (all but the 1 % at each end of each axis)
// fit in less than a tenth of the largest side of the points' bounding box:
// the model then fills little of the cube. `ignores`, when not empty, flags
// the points to leave out.
bool ModeleRamasse(const std::vector<Sommet3D>& points, const std::vector<bool>& ignores = {});

} // namespace zonaplot
