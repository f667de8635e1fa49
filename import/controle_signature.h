#pragma once
// The content of an STL or OBJ file checked against its extension before the
// model library reads it: these formats have no signature of their own that
// the library would check, and a file of another kind under their name must
// be refused rather than guessed at.
#include <cstdint>
#include <span>
#include <string_view>

namespace zonaplot {

// STL: binary (84 bytes of header and count, then 50 bytes a triangle,
// exactly), or ASCII starting with "solid". OBJ: text, without the zero
// bytes of a binary file. Throws ErreurLectureModele otherwise; other
// extensions are left to their own checks.
void ControlerSignature(std::span<const uint8_t> octets, std::string_view extension);

} // namespace zonaplot
