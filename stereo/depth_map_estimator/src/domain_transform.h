// Box filters along rows and columns in which the map's own jumps count as distance, so that gentle
// slopes are smoothed and depth edges stay.
#pragma once

#include <cstdint>

#include "common/plane.h"
#include "common/workspace.h"

namespace luvolens {

// `spatialSigma` is in pixels and `rangeSigma` in map values. The map stays as it is when memory
// runs out.
void DomainTransform_Filter(Workspace& workspace, Plane<uint8_t> map, float spatialSigma,
                            float rangeSigma, int iterations);

}  // namespace luvolens
