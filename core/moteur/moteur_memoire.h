#pragma once
// Whether a computation fits in memory, checked before its large arrays are
// allocated: with the system's overcommitment an allocation seldom fails,
// the process is killed or the machine swaps instead.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/zones.h"

namespace zonaplot::moteur {

// Bytes the passes allocate for these zones at this side, beyond the image
// itself: the zones as the approximate pass and the normalisation hold them
// and the normalisation's lists of zones per block of rows, plus the
// per-row buffers.
size_t MemoireDesPasses(const std::vector<THoloProp>& zones, int32_t taille, bool normaliser);

// Memory the system can still give (MemAvailable), if it says.
std::optional<size_t> MemoireDisponible();

// Throws std::bad_alloc, which the programs report as their out-of-memory
// message, when `octets` exceed what the system has available (or
// `impose`, when given).
void VerifierMemoire(size_t octets, const std::optional<size_t>& impose);

} // namespace zonaplot::moteur
