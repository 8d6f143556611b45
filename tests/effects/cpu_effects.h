// What the tests of the trails and the streaks share.
#pragma once

#include <cmath>
#include <numbers>

#include "common/arithmetic.h"
#include "effects/src/handle.h"
#include "effects/src/images.h"
#include "support/images.h"

namespace luvolens::test {

// A handle with this effect selected and set.
template <typename Param>
OwnedGlimora HandleFor(int32_t mode, const Param& param) {
  OwnedGlimora handle = GLIMORA_Init();
  EXPECT_EQ(GLIMORA_SetEffectMode(handle.get(), mode), GlimoraStatus::kSuccess);
  EXPECT_EQ(GLIMORA_SetParam(handle.get(), &param), GlimoraStatus::kSuccess);
  return handle;
}

inline TestImage Duplicate(const ImageDesc& image) {
  TestImage copy(SizeOf(image), image.format);
  EXPECT_EQ(GlimoraImageCopy(&copy, &image), GlimoraStatus::kSuccess);
  return copy;
}

template <typename ValueAt>
TestImage ImageFrom(Size size, uint32_t format, ValueAt valueAt) {
  TestImage image(size, format);
  Paint(LumaOf(image), valueAt);
  return image;
}

inline TestImage FullMask(Size size) {
  return ImageFrom(size, FMT_GRAY, [](int, int) { return 255; });
}

// A black frame with a white square of 3 x 3 pixels.
inline TestImage SpotFrame(Size size, Point spot) {
  return ImageFrom(size, FMT_NV21, [&](int x, int y) {
    return std::abs(x - spot.x) <= 1 && std::abs(y - spot.y) <= 1 ? 255 : 0;
  });
}

inline bool IsSampled(Size size, int x, int y) {
  return x >= 4 && x <= size.width - 5 && y >= 4 && y <= size.height - 5;
}

// Gives the pixel (x, y) of a two-plane frame the chroma of `from`, if it is the first of a pair.
inline void TakeChroma(const ImageDesc& source, Point from, const ImageDesc& frame, int x, int y) {
  if (x % 2 == 1 || y % 2 == 1 || x == frame.width - 1 || y == frame.height - 1) return;
  for (const int i : {0, 1}) {
    PlaneOf(frame, 1)(x + i, y / 2) = PlaneOf(source, 1)((from.x & ~1) + i, from.y / 2);
  }
}

}  // namespace luvolens::test
