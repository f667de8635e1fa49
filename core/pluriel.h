#pragma once
// A count and its noun, agreed as French agrees it for the counts the
// program shows: the singular for exactly one, the plural otherwise
// ("1 point", "2 points", "0 points").
#include <cstdint>
#include <string>
#include <string_view>

namespace zonaplot {

inline std::string Compter(uint64_t n, std::string_view singulier, std::string_view pluriel) {
    return std::to_string(n) + " " + std::string(n == 1 ? singulier : pluriel);
}

} // namespace zonaplot
