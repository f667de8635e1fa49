#pragma once
// What a glTF file must be before the model library reads it: its JSON
// readable, no extension required that this reader cannot follow (the
// geometry would come out as garbage), and nodes forming trees, as glTF
// requires: a node listed as the child of two parents, or twice by one,
// would make the library copy it over and over (a few lines can make
// billions of copies).
#include <cstdint>
#include <span>
#include <string_view>

namespace zonaplot {

// The JSON document of a .gltf (the whole file) or of a .glb (its first
// chunk, after checking the binary header). Throws ErreurLectureModele
// when the bytes are not one.
std::string_view JsonGltf(std::span<const uint8_t> octets, bool binaire);

// Throws ErreurLectureModele naming the reason: JSON that does not read,
// an unsupported required extension (named), a node graph that is not a
// set of trees.
void ControlerGltf(std::span<const uint8_t> octets, bool binaire);

} // namespace zonaplot
