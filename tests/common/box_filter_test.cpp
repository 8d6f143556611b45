/*
 * Checks the striped box filter against a direct rule that sums every window anew. Noise planes go
 * through both for several sizes, radii and stripe counts, and the results must match without a
 * byte of row padding being written.
 */
#include "common/box_filter.h"

#include "support/images.h"

namespace luvolens::test {
namespace {

TestPlane<> PlainBoxFilter(ConstPlane<uint8_t> source, int radius) {
  const int area = (2 * radius + 1) * (2 * radius + 1);
  return PlaneFrom(source.size(), [&](int x, int y) {
    int sum = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
      for (int dx = -radius; dx <= radius; ++dx) sum += Clamped(source, x + dx, y + dy);
    }
    // The division is a rounded multiplication by a 22-bit reciprocal, which fits in int. For
    // radius 1, a white window gives 2295 * 466033, and adding half before the shift yields 255.
    return (sum * ((1 << 22) / area) + (1 << 21)) >> 22;
  });
}

TEST(BoxFilter, EqualsThePlainRuleInAnyNumberOfStripes) {
  const OwnedPool pool = ThreadPool_Create(kDefaultMemoryHandle, 3);
  for (const Size size : {Size{1, 1}, Size{3, 2}, Size{16, 9}, Size{45, 37}}) {
    for (const int radius : {0, 1, 3, 11}) {
      for (const int stripes : {1, 8, 16}) {
        const TestPlane<> source = NoisePlane(size, 3);
        const TestPlane<> filtered(size, 5);
        const TestPlane<uint32_t> sums(Size{BoxFilterSumCount(size.width, radius), stripes});
        BoxFilterInStripes(pool.get(), source, filtered, radius, sums);
        EXPECT_TRUE(PlanesMatch(filtered, PlainBoxFilter(source, radius))) << "radius " << radius;
        EXPECT_TRUE(PaddingIsUnwritten(filtered));
      }
    }
  }
}

}  // namespace
}  // namespace luvolens::test
