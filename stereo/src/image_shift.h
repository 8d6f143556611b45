// The motion of the whole image between two frames: measuring it, and moving a map along with it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/plane.h"
#include "common/workspace.h"

namespace luvolens {

// In pixels, to the right and down.
struct Shift {
  float x = 0;
  float y = 0;

  Shift operator+(Shift other) const { return {x + other.x, y + other.y}; }
  Shift operator-(Shift other) const { return {x - other.x, y - other.y}; }
  float LongerSide() const { return std::max(std::abs(x), std::abs(y)); }
};

// Refines `start` into the translation that moves `previous` onto `current`. It looks only where
// `previousDisparity` lies below `scale` times its mean, so that it follows one depth and not a
// mixture. The planes have one size. Without texture, or without memory, the answer is `start`.
Shift KELVANE_EstimateShift(Workspace& workspace, ConstPlane<uint8_t> previous,
                            ConstPlane<uint8_t> current, ConstPlane<uint8_t> previousDisparity,
                            float scale, Shift start);

// Moves a plane into another of its size, without interpolating and with the edges repeated.
void CopyShifted(ConstPlane<uint8_t> source, Shift shift, Plane<uint8_t> destination);

}  // namespace luvolens
