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
    // counter-clockwise when the axis points at the viewer.
    std::array<int, 3> QuartsDeTour{0, 0, 0};
    // Depth reversed (after the rotation): the back of the model comes first.
    bool MiroirZ = false;
    // Meshes only: keep the surface that faces the viewer and is not hidden
    // by a nearer part of the model.
    bool FacesVisibles = false;
    friend bool operator==(const OptionsImport&, const OptionsImport&) = default;
};

} // namespace zonaplot
