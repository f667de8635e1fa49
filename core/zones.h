#pragma once
// Emission zones: what the pixel loops need of each point.
#include <cstdint>
#include <vector>

#include "reglages.h"
#include "scene.h"

namespace zonaplot {

struct THoloProp {
    int16_t X = 0;      // column of the zone's centre in the image
    int16_t Y = 0;      // row of the zone's centre
    int32_t R2Max = 0;  // squared radius of the disc: inside when d² < R2Max
    float Coef = 0;     // phase per squared pixel of distance
    friend bool operator==(const THoloProp&, const THoloProp&) = default;
};

// The zone of one point. Throws ErreurFlottante on an invalid square root, a
// zero divisor, a truncation beyond 64 bits or an overflow.
THoloProp ZoneDuPoint(const THoloObj& point, const ReglagesHolo& r);

// One zone per point, in list order.
std::vector<THoloProp> ConstruireZones(const std::vector<THoloObj>& points, const ReglagesHolo& r);

} // namespace zonaplot
