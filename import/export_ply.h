#pragma once
// The scene's points as an ASCII PLY point cloud, in the frame that the
// usual 3D viewers and the import take: +X to the right, +Y up, +Z toward
// the viewer, the cube's centre at the origin (cube position (X, Y, Z)
// becomes (X - 100, 100 - Y, 100 - Z)). A scene that fills the cube, as an
// import leaves it, comes back at the same positions when imported again.
#include "core/scene.h"

#include <filesystem>
#include <string>
#include <vector>

namespace zonaplot {

std::string TextePly(const std::vector<THoloObj>& points);

// Written by the safe writer: a failed write leaves the old file as it was
// and throws ErreurCreationFichier.
void EcrirePly(const std::filesystem::path& fichier, const std::vector<THoloObj>& points);

} // namespace zonaplot
