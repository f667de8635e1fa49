#pragma once
// An OBJ file's text with its objects, groups and materials left out, so
// that Assimp reads it as one object of one mesh. Assimp looks objects up
// by name one after the other and builds a mesh and a node for each: a file
// of many small objects (100 000 one-triangle parts) then takes a time that
// grows with the square of their number. Only the geometry matters here,
// and an OBJ's indices count vertices across the whole file, whatever the
// object, so the faces are the same.
#include <cstdint>
#include <span>
#include <vector>

namespace zonaplot {

// The text with every "o", "g" and "usemtl" line made a comment (its first
// letter replaced by '#', so that nothing moves); empty when the file has
// none of them.
std::vector<uint8_t> ObjEnUnObjet(std::span<const uint8_t> octets);

} // namespace zonaplot
