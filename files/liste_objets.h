#pragma once
// The object list (.loh): a bare sequence of three-byte points (X, Y, Z), no
// header, no count. Read only.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "core/scene.h"

namespace zonaplot {

// A list larger than this cannot be computed in any useful time (millions of
// points); it is refused with Efichier before anything is allocated.
inline constexpr uintmax_t TailleMaxLoh = 64ull * 1024 * 1024;

// size div 3 points; one or two trailing bytes are ignored.
std::vector<THoloObj> DecoderListe(std::span<const uint8_t> octets);

// Efichier when the file cannot be opened or read, or is over TailleMaxLoh.
std::vector<THoloObj> LireListe(const std::filesystem::path& fichier);

} // namespace zonaplot
