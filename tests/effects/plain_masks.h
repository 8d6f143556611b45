// Masks for the effects that take one, and plain statements of what is derived from them.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "effects/src/plane_resize.h"
#include "support/images.h"

namespace luvolens::test {

// '#' is the subject's 0, anything else 255.
inline TestPlane<> MaskFrom(std::initializer_list<std::string_view> rows) {
  const Size size = {static_cast<int>(rows.begin()->size()), static_cast<int>(rows.size())};
  return PlaneFrom(size, [&](int x, int y) { return rows.begin()[y][x] == '#' ? 0 : 255; });
}

inline TestPlane<> PlainDistances(ConstPlane<uint8_t> mask) {
  return PlaneFrom(mask.size(), [&](int x, int y) {
    int nearest = 255;
    for (int v = 0; v < mask.height(); ++v) {
      for (int u = 0; u < mask.width(); ++u) {
        if (mask(u, v) == 0) nearest = std::min(nearest, std::abs(u - x) + std::abs(v - y));
      }
    }
    return nearest;
  });
}

// 0 where a value up to the threshold lies within `growth` pixels, else 255.
inline TestPlane<> PlainSubject(ConstPlane<uint8_t> mask, int threshold, int growth) {
  return PlaneFrom(mask.size(), [&](int x, int y) {
    for (int v = y - growth; v <= y + growth; ++v) {
      for (int u = x - growth; u <= x + growth; ++u) {
        if (Clamped(mask, u, v) <= threshold) return 0;
      }
    }
    return 255;
  });
}

inline TestPlane<> Resized(ConstPlane<uint8_t> plane, Size size) {
  TestPlane<> resized(size);
  EXPECT_TRUE(ResizeOrCopy(plane, resized));
  return resized;
}

// A bar of 20 stands on the middle of the lower edge, before a background that rises from 110 at
// the left to 200 at the right.
inline constexpr int32_t kBarThreshold = 100;
inline TestImage BarMask(Size size, int padding = 0) {
  TestImage mask(size, FMT_GRAY, padding);
  Paint(LumaOf(mask), [&](int x, int y) {
    const bool onBar = std::abs(x - size.width / 2) <= size.width / 8 && y >= size.height / 4;
    return onBar ? 20 : 110 + 90 * x / std::max(size.width - 1, 1);
  });
  return mask;
}

}  // namespace luvolens::test
