// How unlike the two images are at each coarse pixel and disparity.
#pragma once

#include <cstdint>

#include "common/geometry.h"
#include "common/plane.h"
#include "common/workspace.h"
#include "stereo/depth_map_estimator/src/cost_volume.h"

namespace luvolens {

struct CostSearch {
  int coarseFactorX = 2;  // At least 2. Disparities step by task pixels all the same.
  int coarseFactorY = 2;
  bool alongColumns = false;  // Whether the epipolar lines are vertical.
  int32_t dmax = 0;           // The disparity of each pixel's first entry.
};

// Fills some rows of the volume from two planes of census descriptors. To forgive a rectification
// that is off by a pixel, a left descriptor meets three right ones, on its epipolar line and on the
// two beside it: with Hamming distances a, b and c the cost is a + b + c + 3 min(a, b, c). A match
// beyond the computed descriptors takes the nearest of them. The volume holds at most 64 levels, as
// the depth task allows. False when memory runs out.
[[nodiscard]] bool Census_CostRows(Workspace& workspace, ConstPlane<uint32_t> left,
                                   ConstPlane<uint32_t> right, const CostSearch& search,
                                   CostVolume& costs, RowRange rows);

}  // namespace luvolens
