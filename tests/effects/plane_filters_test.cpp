/*
 * Compares erosion, thresholding and bilinear resizing with slow models that work out one pixel at
 * a time. A test fills a source plane with noise, lets the function write a second plane, and
 * matches that with the model. The last test turns to the scratch memory that a resize needs and
 * to the statuses for too little of it.
 */
#include "effects/src/plane_filters.h"

#include <cmath>

#include "effects/src/effect.h"
#include "effects/src/plane_resize.h"
#include "support/images.h"

namespace luvolens::test {
namespace {

// The index i runs over the 3 x 3 square row by row: i = 5 gives the offsets 5 % 3 - 1 = 1 and 5 /
// 3 - 1 = 0, the right neighbour.
TestPlane<> PlainErosion(ConstPlane<uint8_t> source) {
  return PlaneFrom(source.size(), [&](int x, int y) {
    uint8_t least = 255;
    for (int i = 0; i < 9; ++i) {
      least = std::min(least, Clamped(source, x + i % 3 - 1, y + i / 3 - 1));
    }
    return least;
  });
}

TEST(PlaneFilters, ErosionAndThresholdEqualTheirPlainRules) {
  const OwnedPool pool = ThreadPool_Create(kDefaultMemoryHandle, 3);
  for (const Size size : {Size{1, 1}, Size{16, 2}, Size{53, 19}}) {
    const TestPlane<> source = NoisePlane(size, 3);
    const TestPlane<> result(size, 2);
    // Without a pool the erosion must still succeed and give the same bytes.
    for (ThreadPool* workers : {pool.get(), static_cast<ThreadPool*>(nullptr)}) {
      ASSERT_EQ(Erode3x3Parallel(workers, 4, source, result), GlimoraStatus::kSuccess);
      EXPECT_TRUE(PlanesMatch(result, PlainErosion(source)));
    }
    // Bytes lie in 0 to 255, so -7 turns everything to 255, while 255 and 300 turn everything to
    // 0.
    for (const int threshold : {-7, 0, 130, 255, 300}) {
      GlimoraEffect::ThresholdPlane(source, result, threshold);
      EXPECT_TRUE(PlanesMatch(result, PlaneFrom(size, [&](int x, int y) {
                                return source(x, y) > threshold ? 255 : 0;
                              })));
    }
    EXPECT_TRUE(PaddingIsUnwritten(result));
  }
}

TEST(PlaneResize, EqualsThePlainRule) {
  // Pixel centres are mapped onto each other. From 2 columns to 4, index 1 gives t = 1.5 * 0.5 -
  // 0.5 = 0.25, so columns 0 and 1 with a weight of 64 for the second. At the ends both taps fall
  // on the same pixel, and the weight no longer matters.
  const auto tap = [](int index, int from, int to) {
    const float t = (index + 0.5f) * (static_cast<float>(from) / to) - 0.5f;
    const int first = t < 0 ? 0 : static_cast<int>(t);
    return std::array{first, static_cast<int>(std::min<float>(t + 1, from - 1)),
                      static_cast<int>(std::abs(t - first) * 256)};
  };
  const std::pair<Size, Size> cases[] = {
      {{1, 1}, {5, 4}}, {{7, 5}, {33, 17}}, {{40, 31}, {23, 20}}, {{90, 70}, {9, 6}}};
  for (const auto& [from, to] : cases) {
    const TestPlane<> source = NoisePlane(from, 1);
    const TestPlane<> resized(to, 3);
    ASSERT_TRUE(ResizeOrCopy(source, resized));
    const TestPlane<> expected = PlaneFrom(to, [&](int x, int y) {
      const auto [left, right, a] = tap(x, source.width(), resized.width());
      const auto [top, bottom, b] = tap(y, source.height(), resized.height());
      const int upper = source(left, top) * (256 - a) + source(right, top) * a;
      const int lower = source(left, bottom) * (256 - a) + source(right, bottom) * a;
      // The weights of the four taps add up to 256 * 256, which the shift divides out, rounding
      // down.
      return (upper * (256 - b) + lower * b) >> 16;
    });
    EXPECT_TRUE(PlanesMatch(resized, expected)) << from;
    EXPECT_TRUE(PaddingIsUnwritten(resized));
  }
}

TEST(PlaneResize, NeedsFiveValuesOfScratchForEachColumn) {
  const TestPlane<> source = {{0, 255}};
  const TestPlane<> resized(Size{4, 1});
  std::array<uint16_t, 20> scratch;
  EXPECT_EQ(GlimoraResizePlane({}, source, resized), ResizeStatus::kMissingPlane);
  EXPECT_EQ(GlimoraResizePlane(std::span(scratch).first(19), source, resized),
            ResizeStatus::kScratchTooSmall);
  EXPECT_EQ(GlimoraResizePlane(scratch, source, resized), ResizeStatus::kResized);
  // The inner columns are 255 * 64 / 256 = 63.75 and 255 * 192 / 256 = 191.25, both cut off.
  EXPECT_TRUE(PlanesMatch(resized, TestPlane<>{{0, 63, 191, 255}}));
}

}  // namespace
}  // namespace luvolens::test
