#pragma once
// What the user chooses when a 3D model becomes a scene of points.
#include <array>
#include <cstddef>
#include <cstdint>

namespace zonaplot {

inline constexpr int PointsImportParDefaut = 2000;
inline constexpr int PointsImportMax = 65535;

struct OptionsImport {
    // At most this many points (1..65535).
    int Points = PointsImportParDefaut;
    // Quarter turns about X, then Y, then Z (any integer, taken modulo 4),
    // counter-clockwise when the axis points at the viewer: a turn about X
    // brings the top toward the viewer, about Y the front to the right,
    // about Z the right upward.
    std::array<int, 3> QuartsDeTour{0, 0, 0};
    // Depth reversed (after the rotation): the back of the model comes first.
    bool MiroirZ = false;
    // Meshes only: keep the surface that no nearer part of the model hides,
    // and, on a mesh that is not closed, faces the viewer (a closed mesh's
    // back is hidden by its front whichever way its faces turn).
    bool FacesVisibles = false;
    // Point clouds only: leave out the points far from all others (see
    // points_isoles.h) before the cloud is fitted into the cube.
    bool IgnorerPointsIsoles = true;
    friend bool operator==(const OptionsImport&, const OptionsImport&) = default;
};

} // namespace zonaplot
