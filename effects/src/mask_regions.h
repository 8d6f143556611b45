// Clears a mask of stray regions. The mask holds 0 for the subject and 255 for the background, and
// is changed in place; after kOutOfMemory it is of no use.
#pragma once

#include <cstdint>

#include "common/plane.h"
#include "effects/src/flood_fill.h"
#include "effects/status.h"

namespace luvolens {

// Removes the regions of up to `areaLimit` pixels, except those that lie wholly within `halfSide`
// of the centre in both x and y.
GlimoraStatus GlimoraRemoveSmallRegions(Plane<uint8_t> mask, Point centre, int halfSide,
                                        int64_t areaLimit, Connectivity connectivity);

// Keeps one region: that of the centre if it has more than `areaLimit` pixels, else the largest.
// Among equals the centre's wins, then the first in row order.
GlimoraStatus GlimoraKeepMainRegion(Plane<uint8_t> mask, Point centre, int64_t areaLimit,
                                    Connectivity connectivity);

}  // namespace luvolens
