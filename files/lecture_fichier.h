#pragma once
// Reading a whole file into memory for the decoders.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace zonaplot {

enum class AuDelaLimite { Ignorer, Refuser };

// The bytes of `fichier`, at most `limite` of them: what lies beyond is not
// read (Ignorer) or makes the whole file refused before anything is read
// (Refuser). Throws Efichier, naming the file and the cause, when the file
// cannot be opened or read, and at once, without waiting, when it is not a
// regular file (a folder, a named pipe, a device).
std::vector<uint8_t> LireOctets(const std::filesystem::path& fichier, size_t limite,
                                AuDelaLimite auDela);

} // namespace zonaplot
