// The image of a pixel row under a homography, found by additions alone.
#pragma once

#include <algorithm>
#include <cmath>

#include "common/geometry.h"
#include "common/matrix3.h"

namespace luvolens {

// The current pixel maps to (x / w, y / w). The sums are single precision, and their rounding
// errors add up along the row.
struct RowWalk {
  RowWalk(const Matrix3& homography, Point start) {
    Matrix3f h;
    std::ranges::transform(homography, h.begin(), [](double v) { return static_cast<float>(v); });
    const Vector3f sums =
        Transform3(h, {static_cast<float>(start.x), static_cast<float>(start.y), 1});
    x = sums[0];
    y = sums[1];
    w = sums[2];
    stepX = h[0];
    stepY = h[3];
    stepW = h[6];
  }

  // Whether w changes so little along the row that one reciprocal serves all of it.
  bool IsAffine() const { return std::abs(stepW) < 1e-7f; }

  RowWalk WithAffineShortcut() const {
    RowWalk walk = *this;
    if (IsAffine()) walk.stepW = 0;
    return walk;
  }

  void Advance(float pixels = 1) {
    x += pixels * stepX;
    y += pixels * stepY;
    w += pixels * stepW;
  }

  float x;
  float y;
  float w;
  float stepX;
  float stepY;
  float stepW;
};

}  // namespace luvolens
