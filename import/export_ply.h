#pragma once
// The scene's points as an ASCII PLY point cloud, in cube coordinates
// (0..200 on each axis, as stored), so that the usual 3D viewers show them.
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
