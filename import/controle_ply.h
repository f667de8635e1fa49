#pragma once
// The length of a PLY or OFF file checked against what its header declares, before
// the file is handed to the model library, which loads a binary file cut
// short without a word (its missing vertices filled with whatever lies in
// memory) and may read an ASCII one cut short just as quietly.
#include <cstdint>
#include <span>

namespace zonaplot {

// Throws ErreurLectureModele when the header cannot be read (no "ply", an
// unknown format, type or line) or when the body is shorter than the
// elements declared: for a binary file every row is walked (lists included),
// for an ASCII file the non-empty lines are counted, one a row.
void ControlerPly(std::span<const uint8_t> octets);

// The same for OFF (and its variants COFF, NOFF, ...), which Assimp reads cut
// short without a word: after the counts line, one non-empty line per
// vertex and per face must follow ("#" comments aside).
void ControlerOff(std::span<const uint8_t> octets);

} // namespace zonaplot
