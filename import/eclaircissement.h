#pragma once
// Thinning a set of cube positions to a requested count while keeping the
// shape's spread: a maximal Poisson-disk selection (every position kept is
// at least r from the others, every position dropped is within r of a kept
// one), its radius found by bisection so that the count comes as close to
// the request as it can without going over.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zonaplot {

// Place of cube position (x, y, z) in 0..201^3 - 1, ordered by Z, Y, X.
inline uint32_t IndicePosition(int x, int y, int z) {
    return static_cast<uint32_t>((z * 201 + y) * 201 + x);
}
inline int XDe(uint32_t i) {
    return static_cast<int>(i % 201);
}
inline int YDe(uint32_t i) {
    return static_cast<int>(i / 201 % 201);
}
inline int ZDe(uint32_t i) {
    return static_cast<int>(i / (201 * 201));
}

// At most `nombre` of the distinct, sorted `positions`, sorted; all of them
// when there are not more. Deterministic: the same input gives the same
// output.
std::vector<uint32_t> Eclaircir(const std::vector<uint32_t>& positions, size_t nombre);

} // namespace zonaplot
