/*
 * Checks how a depth map's range is measured and then widened. Engine_PercentileRange looks at one
 * pixel of each 2 x 2 block and drops outliers at both ends; Engine_StretchDepthContrast uses such
 * a range to remap every pixel in place.
 */
#include "engine/src/depth_contrast.h"

#include "support/images.h"

namespace luvolens::test {
namespace {

TEST(PercentileRange, DropsOutliersAmongOnePixelOfEachBlock) {
  // 1000 samples: the levels 0 to 249, four times each. What lies between them is never seen.
  const TestPlane<> map =
      PlaneFrom({501, 8}, [](int x, int y) { return x % 2 == 0 && y % 2 == 0 ? x / 2 : 255; });
  // Column 500 would be level 250, but it belongs to no whole block and is not counted.
  EXPECT_EQ(Engine_PercentileRange(map, 0), (LevelRange{0, 249}));
  EXPECT_EQ(Engine_PercentileRange(map, 7), (LevelRange{1, 248}));
  // Levels 0 and 1 hold eight samples, so dropping eight moves the end to 2, while seven stop at
  // 1.
  EXPECT_EQ(Engine_PercentileRange(map, 8), (LevelRange{2, 247}));
  // The share is limited: only 100 samples, levels 0 to 24, go at each end.
  EXPECT_EQ(Engine_PercentileRange(map, 500), (LevelRange{25, 224}));
  // A single column has no whole block, which gives the empty range.
  EXPECT_EQ(Engine_PercentileRange(NoisePlane({1, 9}), 5), (LevelRange{255, 0}));
}

TEST(StretchDepthContrast, SpreadsNarrowRangesOver60Levels) {
  const struct {
    LevelRange from;
    LevelRange to;
    int middle;
    float gain;
  } cases[] = {
      {{100, 120}, {80, 140}, 110, 3},  {{10, 40}, {0, 60}, 30, 2},
      {{230, 250}, {195, 255}, 225, 3}, {{100, 115}, {78, 137}, 106, 4},
      {{100, 160}, {100, 160}, 130, 1}, {{100, 100}, {100, 100}, 100, 1},
  };
  for (const auto& [from, to, middle, gain] : cases) {
    const int levels[] = {from.low, (from.low + from.high) / 2, from.high};
    const TestPlane<> map = PlaneFrom({6, 2}, [&](int x, int) { return levels[x / 2]; });
    const ContrastStretch stretch = Engine_StretchDepthContrast(map);
    EXPECT_EQ(stretch.before, from);
    EXPECT_EQ(stretch.gain, gain);
    // Odd positions are never sampled, so they show that the whole map is remapped.
    EXPECT_EQ((LevelRange{map(1, 1), map(5, 1)}), to);
    EXPECT_EQ(map(3, 1), middle);
  }
}

TEST(StretchDepthContrast, DropsNoMoreThanFiveOutliersPerThousandSamples) {
  // 1024 samples, six of them at 0: five may be dropped, so the sixth still bounds the range.
  const TestPlane<> map =
      PlaneFrom({64, 64}, [](int x, int y) { return y == 0 && x % 2 == 0 && x < 12 ? 0 : 100; });
  EXPECT_EQ(Engine_StretchDepthContrast(map).before, (LevelRange{0, 100}));
}

TEST(StretchDepthContrast, OutliersLandOnTheEnds) {
  // Only 100 and 120 are sampled; the 0s and the 255 fall outside that range and are clamped to 80
  // and 140.
  const TestPlane<> map = {{100, 0, 120, 255}, {0, 0, 0, 0}};
  Engine_StretchDepthContrast(map);
  EXPECT_TRUE(PlanesMatch(map, TestPlane<>{{80, 80, 140, 140}, {80, 80, 80, 80}}));
}

}  // namespace
}  // namespace luvolens::test
