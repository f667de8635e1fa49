#pragma once
// OFF meshes (and the variants COFF, NOFF, STOFF, ... whose vertex lines
// start with x y z), read here rather than by the model library, which
// crashes on some altered files, puts the last vertex in place of an index
// out of range and drops faces of ten corners or more.
#include "modele_3d.h"

#include <cstdint>
#include <span>

namespace zonaplot {

// One vertex a line after the counts, then one face a line ("n i1 ... in",
// a colour may follow); "#" starts a comment. Throws ErreurLectureModele for
// a file ControlerOff refuses, a line that does not read (named), a face
// naming a missing vertex (named), the 4D and n-dimensional variants and
// binary OFF.
Modele3D LireOff(std::span<const uint8_t> octets);

} // namespace zonaplot
