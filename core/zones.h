#pragma once
// Emission zones: what the pixel loops need of each point.
#include <cstdint>
#include <vector>

#include "reglages.h"
#include "scene.h"

namespace zonaplot {

struct THoloProp {
    int32_t X = 0;      // column of the zone's centre in the image
    int32_t Y = 0;      // row of the zone's centre
    int64_t R2Max = 0;  // squared radius of the disc: inside when d² < R2Max
    float Coef = 0;     // phase per squared pixel of distance
    friend bool operator==(const THoloProp&, const THoloProp&) = default;
};

// Largest side whose zones follow the 16-bit rule: centres are the low 16
// bits of their truncated values and squared radii the low 32 bits of
// theirs, as they always were. Beyond it (plates for film plotters, up to
// 131072 pixels and more) this program's own rule applies: a centre is the
// truncated value brought within +-LimiteCentre, a squared radius the
// 64-bit value brought down to LimiteR2Max (see ZoneDuPoint).
inline constexpr int32_t CoteZones16Bits = 32767;
inline constexpr int64_t LimiteCentre = int64_t{1} << 30;
inline constexpr int64_t LimiteR2Max = int64_t{1} << 62;

// The zone of one point. Throws ErreurFlottante on an invalid square root, a
// zero divisor, a truncation beyond 64 bits or an overflow.
THoloProp ZoneDuPoint(const THoloObj& point, const ReglagesHolo& r);

// One zone per point, in list order.
std::vector<THoloProp> ConstruireZones(const std::vector<THoloObj>& points, const ReglagesHolo& r);

} // namespace zonaplot
