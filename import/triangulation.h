#pragma once
// A polygon of a model cut into triangles by ear clipping, so that a concave
// face (a letter, a floor plan) is covered and its notches and holes are
// not. The polygon is laid flat on the plane it best fits (Newell's normal)
// and clipped there; the triangles keep the polygon's turning sense.
#include "modele_3d.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zonaplot {

// Beyond this many corners a polygon is cut as a fan from its first corner:
// ear clipping takes a time that grows with the cube of the corners.
inline constexpr size_t CoinsMaxDecoupage = 2000;

// Triangles of the polygon whose corners, in order, are `coins`, as places
// in `coins`. A polygon of n corners gives n - 2 triangles at most (fewer
// when some corners lie on a straight line). A polygon that lies on a line
// or a point gives a fan, as flat as it is.
std::vector<std::array<uint32_t, 3>> Trianguler(const std::vector<Sommet3D>& coins);

} // namespace zonaplot
