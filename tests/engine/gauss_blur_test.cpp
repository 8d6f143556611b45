#include "engine/src/gauss_blur.h"

#include "common/arithmetic.h"
#include "support/images.h"

namespace luvolens::test {
namespace {

// `columnAt` gives the byte that a tap reads at a distance, in pixels, from byte x.
template <typename ColumnAt>
TestPlane<> PlainBlur(ConstPlane<uint8_t> source, std::span<const uint8_t> kernel,
                      ColumnAt columnAt) {
  const int radius = static_cast<int>(kernel.size() / 2);
  return PlaneFrom(source.size(), [&](int x, int y) {
    int sum = 32768;
    for (int dy = -radius; dy <= radius; ++dy) {
      for (int dx = -radius; dx <= radius; ++dx) {
        sum += kernel[radius + dy] * kernel[radius + dx] * Clamped(source, columnAt(x, dx), y + dy);
      }
    }
    return sum >> 16;
  });
}

TEST(GaussBlur, EqualsThePlainRule) {
  const Kernel9 kernel9 = {4, 13, 30, 51, 60, 51, 30, 13, 4};
  const Kernel5 kernel5 = {18, 63, 94, 63, 18};
  const OwnedPool pool = ThreadPool_Create(kDefaultMemoryHandle, 3);
  for (const Size size : {Size{2, 1}, {6, 7}, {12, 5}, {16, 8}, {18, 3}, {44, 6}, {54, 41}}) {
    SCOPED_TRACE(size);
    const TestPlane<> source = NoisePlane(size);
    FillPlane(source.Crop({}, size / 3), 255);  // The largest sums must fit their lanes.
    const TestPlane<> blurred(size, 3);
    const TestPlane<uint16_t> rowBuffer(BlurRowBufferSize(size.width));

    Engine_BlurLuma9(pool.get(), source, blurred, kernel9, rowBuffer);
    EXPECT_TRUE(PlanesMatch(blurred, PlainBlur(source, kernel9, [&](int x, int dx) {
                              return InRange(x + dx, 0, size.width - 1) ? x + dx : x;
                            })));
    Engine_BlurChroma5(pool.get(), source, blurred, kernel5, rowBuffer);
    EXPECT_TRUE(PlanesMatch(blurred, PlainBlur(source, kernel5, [&](int x, int dx) {
                              return 2 * std::clamp(x / 2 + dx, 0, size.width / 2 - 1) + x % 2;
                            })));
    EXPECT_TRUE(PaddingIsUnwritten(blurred));
  }
}

TEST(GaussBlur, AKernelWithoutNeighboursOrCentreStaysInItsSpan) {
  std::vector<uint8_t> lone(1);
  Engine_BuildGaussKernel(lone, 1);
  EXPECT_EQ(lone, std::vector<uint8_t>{255});

  std::vector<uint8_t> even(4, kUnwritten);
  Engine_BuildGaussKernel(even, 1);
  EXPECT_EQ(even, std::vector<uint8_t>(4, kUnwritten));
}

}  // namespace
}  // namespace luvolens::test
