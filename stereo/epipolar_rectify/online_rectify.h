// Measures, from the images themselves, what the factory calibration has left out of line: a small
// rotation, a focal error, a difference in zoom. It also finds the disparities worth searching.
#pragma once

#include <cstdint>

#include "common/matrix3.h"
#include "common/plane.h"

namespace luvolens {

// Everything is in working pixels; for orientations 1 and 3, with x and y exchanged.
struct RectificationSet {
  // From a point of the camera's calibrated view to its rectified place. The right view is first
  // shrunk about its centre by the zoom.
  Matrix3 rectifyL = Identity3<double>();
  Matrix3 rectifyR = Identity3<double>();
  Matrix3 rectifyInvL = Identity3<double>();
  Matrix3 rectifyInvR = Identity3<double>();

  // A point's rectified x in the left view minus that in the right. The range may come out empty
  // or inverted.
  int32_t dmin = 0;
  int32_t dmax = 0;

  // How much larger the right camera shows the scene. The two are equal.
  float zoomX = 1;
  float zoomY = 1;

  bool operator==(const RectificationSet&) const = default;
};

// The set in use, which its owner may rework between attempts, and the memory of earlier attempts.
struct OnlineRectification : RectificationSet {
  int32_t levels = 0;  // dmax - dmin + 1.
  bool needRectify = true;

  // A fit replaces the last good set only when its residual, in pixels, lies below this bar. Both
  // outlast a reset.
  float bestResidual = 100000;
  RectificationSet good = {.dmin = -20, .dmax = 20};
};

// Makes one attempt, on two images of the working size that went through the calibrated maps.
// `orientation` is 0..3, in quarter turns.
//
// In mode 0 success clears `needRectify`. It fails when too few features agree, when the fit is
// implausible and when memory runs out; only the zoom may then have changed.
// Mode 1 falls back on the calibrated views instead, fails only for lack of memory, and
// leaves `needRectify` and the memory of earlier attempts alone.
[[nodiscard]] bool KELVANE_OnlineRectify(OnlineRectification& state, ConstPlane<uint8_t> leftGray,
                                         ConstPlane<uint8_t> rightGray, int32_t orientation,
                                         int32_t mode);

}  // namespace luvolens
