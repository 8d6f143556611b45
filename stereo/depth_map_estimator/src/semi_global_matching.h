// Picks one disparity per pixel, weighing its cost against disagreement with the pixels before it
// on four paths. Each path is a single serpentine through the whole grid: along the rows, along the
// columns, and both of these backwards.
#pragma once

#include <cstdint>

#include "common/plane.h"
#include "common/workspace.h"
#include "stereo/depth_map_estimator/src/cost_volume.h"

namespace luvolens {

// Above every result of a match that succeeded.
inline constexpr int32_t kSgmNoMemory = 10000;

// Writes each pixel's level, counted from the smallest disparity, and a confidence that grows from
// 0 to 255 with its lead over the next best. The costs have 2 to 64 levels and do not exceed
// kMaxCost; the planes have their size. Returns twice the mean of the winning sums, or kSgmNoMemory
// with nothing written.
[[nodiscard]] int32_t SGM_Match(Workspace& workspace, const CostVolume& costs,
                                ConstPlane<uint8_t> gray, Plane<uint8_t> levels,
                                Plane<uint8_t> confidence);

}  // namespace luvolens
