#pragma once
// PLY meshes and clouds, ASCII or binary, read here rather than by the
// model library: coordinates stored as doubles stay doubles (a scan at
// georeferenced coordinates keeps its detail until it is centred), and a
// face naming a vertex the file does not have is refused.
#include "modele_3d.h"

#include <cstdint>
#include <span>

namespace zonaplot {

// The "vertex" element's x, y, z (any numeric type) and the faces of the
// "face" element (its list "vertex_indices" or "vertex_index") or the
// strips of "tristrips" (-1 restarts a strip); other elements and
// properties are skipped. Throws ErreurLectureModele for a file that
// ControlerPly refuses, vertices without x, y or z, a value that does not
// read, or a face naming a missing vertex (the face is named).
Modele3D LirePly(std::span<const uint8_t> octets);

} // namespace zonaplot
