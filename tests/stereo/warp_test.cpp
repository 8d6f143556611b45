/*
 * Checks KELVANE_WarpHomography in two ways. One-channel output must equal, byte for byte, the
 * per-pixel rule in PlainGrayWarp, over several matrices and two sizes. Output of two to four
 * channels must equal a linear ramp sampled at the shifted position, with the border outside it.
 */
#include "stereo/src/warp.h"

#include <cmath>
#include <limits>

#include "common/arithmetic.h"
#include "support/images.h"

namespace luvolens::test {
namespace {

TestPlane<> PlainGrayWarp(ConstPlane<uint8_t> source, Size size, const Matrix3f& h) {
  Vector3f sums = {};
  return PlaneFrom(size, [&](int x, int y) {
    // The sums carry over from call to call, so this relies on Paint going left to right along
    // each row. Adding h[0], h[3] and h[6] per pixel rounds differently from multiplying by x, and
    // the comparison allows no difference.
    if (x == 0) sums = {h[1] * y + h[2], h[4] * y + h[5], h[7] * y + h[8]};
    // Coordinates have 12 fraction bits. When sums[2] is 1, r is 4096 and a sums[0] of 2.5 gives u
    // = 10240: column 2 and fraction 2048.
    const int r = TruncateToInt(4096 / sums[2]);
    const int u = TruncateToInt(sums[0] * r);
    const int v = TruncateToInt(sums[1] * r);
    sums = {sums[0] + h[0], sums[1] + h[3], sums[2] + (std::abs(h[6]) < 1e-7f ? 0 : h[6])};

    // This leaves room for the neighbours at ix + 1 and iy + 1. The fraction bits of u and v are
    // not clamped.
    const int ix = std::clamp(u >> 12, 1, source.width() - 2);
    const int iy = std::clamp(v >> 12, 1, source.height() - 2);
    const auto across = [&](int row) -> int64_t {
      return source(ix, row) * 4096 + (source(ix + 1, row) - source(ix, row)) * (u & 4095);
    };
    // The product can reach 255 * 4096 * 4095, about 4.3e9, so across returns 64 bits.
    return (across(iy) + ((across(iy + 1) - across(iy)) * (v & 4095) >> 12)) >> 12;
  });
}

TEST(Warp, OneChannelEqualsThePlainRule) {
  constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
  const Matrix3f cases[] = {Identity3<float>(),
                            {1, 0, -0.25f, 0, 1, 0.5f, 9e-8f, 0, 1.0001f},
                            {0.98f, 0.05f, 1.5f, -0.05f, 0.98f, 2.25f, 3e-4f, -2e-4f, 1},
                            {1, 0, 0, 0, 1, 0, -0.125f, 0, 1},  // The horizon is in view.
                            {1e9f, 0, kNan, 0, -1e9f, 0, 0, 0, 1}};
  const TestPlane<> source = NoisePlane({140, 19}, 2);
  for (const Matrix3f& h : cases) {
    for (const Size size : {Size{139, 22}, Size{3, 3}}) {
      Matrix3 homography;
      std::ranges::copy(h, homography.begin());
      const TestPlane<> warped(size, 3);
      KELVANE_WarpHomography(source, warped, homography, 1);
      EXPECT_TRUE(PlanesMatch(warped, PlainGrayWarp(source, size, h))) << "case " << &h - cases;
      EXPECT_TRUE(PaddingIsUnwritten(warped));
    }
  }
}

TEST(Warp, SeveralChannelsInterpolateInsideAndTakeTheBorderOutside) {
  constexpr Matrix3 kShift = {1, 0, 0.75, 0, 1, 0.5, 0, 0, 1};
  constexpr uint8_t kBorder[] = {1, 2, 3, 4};
  for (const int channels : {2, 3, 4}) {
    const auto ramp = [=](float x, float y, int byte) {
      return static_cast<int>(10 * x + 31 * y + 5 * (byte % channels));
    };
    const Size size = {6 * channels, 4};
    const TestPlane<> source =
        PlaneFrom(size, [&](int byte, int y) { return ramp(byte / channels, y, byte); });
    for (const uint8_t* border : {+kBorder, static_cast<const uint8_t*>(nullptr)}) {
      const TestPlane<> warped(size);
      // With the offset of 1, output x maps to x - 0.25 and y to y + 0.5, so column 0 and row 3
      // fall outside. Inside, the ramp is 10 * x + 31 * y + 13 plus the channel's part, a whole
      // number.
      KELVANE_WarpHomography(source, warped, kShift, channels, {1, 0}, border);
      EXPECT_TRUE(PlanesMatch(warped, PlaneFrom(size,
                                                [&](int byte, int y) -> int {
                                                  const int x = byte / channels;
                                                  if (x > 0 && y < 3)
                                                    return ramp(x - 0.25f, y + 0.5f, byte);
                                                  return border == nullptr
                                                             ? kUnwritten
                                                             : border[byte % channels];
                                                })))
          << channels << " channels";
    }
  }
}

}  // namespace
}  // namespace luvolens::test
