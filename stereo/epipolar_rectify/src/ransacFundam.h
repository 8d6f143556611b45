// Tells true matches from false ones: the true ones agree on the row that a point of the left image
// has in the right one, yR = a xL + b yL + c.
#pragma once

#include <cstdint>
#include <span>

#include "common/matrix3.h"
#include "common/status.h"

namespace luvolens {

struct RansacPoint {
  double x;
  double y;
};

inline constexpr auto& Inverse3x3f = Inverse3<float>;

// Sets `mask` to 1 for the matches that lie less than `threshold` pixels off the best model found,
// and to 0 for the others. The same matches always give the same mask. It stays as it is when no
// model fits any match, and with kNoMemory.
//
// The left points `m0`, the right points `m1` and the mask have one size, of at least 1. `fmatrix`
// (not null) and `passRatio` (between 0 and 1) are asserted, but take no part.
Status FMatrix_RANSAC_3_Point(std::span<const RansacPoint> m0, std::span<const RansacPoint> m1,
                              std::span<uint8_t> mask, const Matrix3* fmatrix, double threshold,
                              double passRatio);

}  // namespace luvolens
