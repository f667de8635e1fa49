#pragma once
// Plain text point lists (.xyz, .txt, .csv): one point a line, its three
// coordinates separated by spaces, tabs, commas or semicolons, the decimal
// separator a point. "#" starts a comment that runs to the end of the line;
// empty lines are skipped; columns after the third (colours, normals) are
// ignored; a first line of words (a column header) is skipped.
#include "modele_3d.h"

#include <cstdint>
#include <span>

namespace zonaplot {

// Throws ErreurLectureModele, naming the line, for a line that does not
// start with three numbers. Non-finite coordinates ("nan", "inf") make the
// point skipped, not the file refused.
Modele3D LireListeTexte(std::span<const uint8_t> octets);

} // namespace zonaplot
