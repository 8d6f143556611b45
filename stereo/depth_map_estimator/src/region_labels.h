// Finds the 4-connected regions of equal value in a map.
#pragma once

#include <cstdint>

#include "common/plane.h"
#include "common/workspace.h"

namespace luvolens {

// Numbers the regions from 1, in the order in which a raster scan meets them, and returns their
// count plus 1; 0 when memory runs out. The planes have the same size.
[[nodiscard]] int Label_EqualRegions(Workspace& workspace, ConstPlane<uint8_t> map,
                                     Plane<int32_t> labels);

}  // namespace luvolens
