// How far each pixel's colour carries on in the four directions.
#pragma once

#include <cstdint>

#include "common/image_desc.h"
#include "common/plane.h"
#include "common/workspace.h"

namespace luvolens {

// In pixels, without the centre.
struct Arms {
  uint8_t left;
  uint8_t right;
  uint8_t up;
  uint8_t down;

  bool operator==(const Arms&) const = default;
};

// An arm ends at the edge, after `armLimit` pixels (254 at the most), or before the first pixel
// that differs from the centre by more than `tolerance` in a channel. The planes have the same
// size. False when memory runs out.
[[nodiscard]] bool CostAgg_CrossArms(Workspace& workspace, ConstPlane<Colour> guide, int armLimit,
                                     uint8_t tolerance, Plane<Arms> arms);

}  // namespace luvolens
