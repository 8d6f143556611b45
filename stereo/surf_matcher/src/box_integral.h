// Sums over rectangles, from an integral image. Nothing is checked: a box, with the row above it
// and the column left of it, must lie inside the image.
#pragma once

#include <cstdint>

#include "common/plane.h"

namespace luvolens {

// `integral(x, y)` gives unsigned entries, one or a vector of them.
template <typename Integral>
inline auto SumOfBox(const Integral& integral, int row, int col, int rows, int cols) {
  const int bottom = row + rows - 1;
  const int right = col + cols - 1;
  return integral(right, bottom) - integral(right, row - 1) - integral(col - 1, bottom) +
         integral(col - 1, row - 1);
}

inline int32_t boxIntegral(ConstPlane<uint32_t> integral, int row, int col, int rows, int cols) {
  return static_cast<int32_t>(SumOfBox(integral, row, col, rows, cols));
}

}  // namespace luvolens
