#pragma once
// From a 3D model to the points of a scene: the model turned by the
// options, fitted into the 201 x 201 x 201 cube (its largest extent spans
// 0..200, its bounding box centred), a mesh sampled over its surface, the
// samples put at whole positions, one point a position, then thinned.
//
// Cube axes: X to the right, Y down, Z away from the viewer (Z = 0 is the
// nearest depth, toward the plate). So the model's +X goes to +X, its +Y
// (up) to -Y and its +Z (toward the viewer) to -Z.
#include "core/scene.h"
#include "modele_3d.h"
#include "options_import.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zonaplot {

struct ResultatImport {
    // At most OptionsImport::Points distinct points, ordered by Z, Y, X.
    std::vector<THoloObj> Points;
    // The distinct positions the model gives with these options, before
    // thinning.
    size_t PositionsDisponibles = 0;
    // Hidden faces were asked for a point cloud, which has none: every
    // point was kept.
    bool FacesVisiblesIgnorees = false;
    // Points of a cloud left out as isolated.
    uint64_t PointsIsolesIgnores = 0;
};

// The model's vertices turned by the quarter turns and the mirror.
Sommet3D Orienter(Sommet3D s, const OptionsImport& options);

// The distinct cube positions of the model (see eclaircissement.h for the
// numbering), sorted. A model whose points all coincide gives the centre.
// `isolesIgnores`, when given, receives the number of a cloud's points left
// out as isolated.
std::vector<uint32_t> PositionsDuModele(const Modele3D& modele, const OptionsImport& options,
                                        uint64_t* isolesIgnores = nullptr);

// `positions` (as PositionsDuModele gives them) thinned to `points`.
ResultatImport ConvertirPositions(const std::vector<uint32_t>& positions, int points);

ResultatImport ConvertirModele(const Modele3D& modele, const OptionsImport& options);

} // namespace zonaplot
