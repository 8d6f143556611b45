// Replaces implausible patches of a disparity map by what surrounds them.
#pragma once

#include <cstdint>

#include "common/plane.h"
#include "common/workspace.h"
#include "stereo/depth_map_estimator/src/quantisation.h"

namespace luvolens {

// Judges every region of equal value by its size, shape, texture, neighbours and level, and gives
// the unreliable ones a mean of their reliable neighbours. The planes have the same size. The map
// stays as it is when it has 1200 regions or more, or when memory runs out.
void Segment_Refine(Workspace& workspace, ConstPlane<uint8_t> gray, Plane<uint8_t> map,
                    ConstPlane<uint8_t> confidence, Quantisation quantisation);

}  // namespace luvolens
