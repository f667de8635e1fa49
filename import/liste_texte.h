#pragma once
// Plain text point lists (.xyz, .txt, .csv): one point a line, its three
// coordinates first, columns after the third (colours, normals) ignored.
//
// The layout is decided once per file, from its first line of numbers, and
// every later line must follow it:
// - a semicolon separates the fields when the line has one (a French
//   spreadsheet's export), then a tab, then a comma when the line split at
//   its commas gives three fields (or more with decimal points), then spaces;
// - the decimal mark, a point or a comma, is the one the first decimal
//   number shows; a comma is a decimal mark only where it cannot be the
//   separator.
// A line that does not read the same way is refused with its number, never
// read another way. Numbers may be quoted ("1,5"); "#" starts a comment
// that runs to the end of the line; empty lines are skipped; before the
// numbers, a line holding a single count and a line of column names are
// skipped. Lines end with LF, CRLF or CR alone; a UTF-8 byte-order mark is
// skipped; a UTF-16 file is refused, saying so.
#include "modele_3d.h"

#include <cstdint>
#include <span>

namespace zonaplot {

// Throws ErreurLectureModele, naming the line, for a line that does not
// start with three numbers in the file's layout. Non-finite coordinates
// ("nan", "inf") make the point skipped, not the file refused.
Modele3D LireListeTexte(std::span<const uint8_t> octets);

} // namespace zonaplot
