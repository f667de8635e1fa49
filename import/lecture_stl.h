#pragma once
// STL meshes, binary or ASCII, read here rather than by the model library:
// read straight from the file's bytes, a vertex shared by several
// triangles (STL repeats it in each) is kept once, so that a large model
// is held once and compactly, never as the library's copy beside ours.
#include "modele_3d.h"

#include <cstdint>
#include <span>

namespace zonaplot {

// Binary when the length is exactly 84 bytes plus 50 a triangle, ASCII
// ("solid ... facet ... vertex x y z ... endfacet ... endsolid") otherwise.
// Throws ErreurLectureModele for a file that is neither (see
// ControlerSignature), an ASCII vertex that does not read (its line named)
// or an ASCII file cut inside a facet.
Modele3D LireStl(std::span<const uint8_t> octets);

} // namespace zonaplot
