#pragma once

#include "common/plane.h"

namespace luvolens {

inline float Interpolate(float from, float to, float fraction) {
  return from + fraction * (to - from);
}

// Interpolates along x, then along y, in the 2 x 2 cell that starts at `cell`. The cell lies inside
// the plane; `step` is the distance between two neighbouring samples of a row.
template <typename T>
float Bilinear(ConstPlane<T> plane, Point cell, float fractionX, float fractionY, int step = 1) {
  const T* upper = plane.Row(cell.y) + cell.x;
  const T* lower = plane.Row(cell.y + 1) + cell.x;
  return Interpolate(Interpolate(upper[0], upper[step], fractionX),
                     Interpolate(lower[0], lower[step], fractionX), fractionY);
}

}  // namespace luvolens
