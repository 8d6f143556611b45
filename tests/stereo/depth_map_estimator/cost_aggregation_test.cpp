/*
 * Checks the averaging of matching costs over cross-shaped regions of similar colour against a
 * plain mean taken pixel by pixel. The filter works in place, so the expected volume is made from
 * the costs before it runs. Reciprocals are tested by themselves, and again on regions so large
 * that their rounding shows.
 */
#include "stereo/depth_map_estimator/src/cost_aggregation.h"

#include <cstdlib>

#include "plain_matching.h"

namespace luvolens::test {
namespace {

// Noise a little wider than the tolerance, with channels at both ends of the scale.
TestPlane<Colour> MottledGuide(Size size) {
  // Three samples for each pixel, so that the channels vary independently.
  const auto noise = NoisePlane({3 * size.width, size.height});
  TestPlane<Colour> guide(size, 1);
  Paint(guide, [&](int x, int y) {
    const auto grain = [&](int c) { return noise(3 * x + c, y) % 15; };
    return Colour{static_cast<uint8_t>(grain(0)), static_cast<uint8_t>(100 + x / 4 + grain(1)),
                  static_cast<uint8_t>(255 - grain(2))};
  });
  return guide;
}

// Without a colour difference, only the arm limit and the borders end an arm.
TestPlane<Colour> BlackGuide(Size size) {
  return PlaneFrom<Colour>(size, [](int, int) { return Colour{}; });
}

TEST(CostAggregation, RoundsEveryReciprocalAsIntegersWould) {
  // Adding n / 2 rounds to the nearest: for 3 it gives 65537 / 3 = 21845.
  for (uint32_t n = 1; n <= 1 << 16; ++n) {
    ASSERT_EQ(ReciprocalQ16(n), ((1 << 16) + n / 2) / n) << n;
  }
}

TEST(CostAggregation, AveragesOverTheCrossesRegion) {
  struct Case {
    TestPlane<Colour> guide;
    int levels;
    int armLimit;
  };
  const Case cases[] = {{MottledGuide({37, 11}), 19, 250},
                        {MottledGuide({16, 9}), 33, 2},
                        {BlackGuide({35, 4}), 9, 250},
                        {BlackGuide({3, 3}), 9, 250}};
  for (const Case& c : cases) {
    auto costs = NoiseVolume(c.guide.size(), c.levels);
    const auto expected = VolumeFrom(costs.size(), c.levels, [&](int x, int y, int k) {
      return PlainMean(costs, c.guide, {x, y}, k, c.armLimit);
    });
    Workspace workspace;
    CostAgg_CrossBased(workspace, costs, c.guide, c.armLimit);
    EXPECT_TRUE(VolumesMatch(costs, expected)) << costs.size();
  }
}

TEST(CostAggregation, CopesWithTheLargestRegions) {
  struct Case {
    Size size;
    int armLimit;
    Averaging averaging;
    // For 40000 pixels of cost 100 the rounded reciprocal gives 4000000 * 2 / 65536 = 122, where
    // exact division gives 100. The last case wants 100 although it asks for reciprocals, so its
    // grid has to be divided exactly.
    int meanOf100;
  };
  // 65536 / 40000 rounds to 2. The last grid has regions beyond 65536 pixels.
  for (const Case& c : {Case{{200, 200}, 250, Averaging::kByReciprocal, 122},
                        Case{{200, 200}, 250, Averaging::kExact, 100},
                        Case{{366, 200}, 167, Averaging::kByReciprocal, 100}}) {
    // The second level is already at kMaxCost, so a reciprocal rounded up must not carry it
    // beyond.
    auto costs = VolumeFrom(c.size, 2, [](int, int, int k) { return k == 0 ? 100 : kMaxCost; });
    Workspace workspace;
    CostAgg_CrossBased(workspace, costs, BlackGuide(c.size), c.armLimit, c.averaging);
    EXPECT_TRUE(VolumesMatch(
        costs,
        VolumeFrom(c.size, 2, [&](int, int, int k) { return k == 0 ? c.meanOf100 : kMaxCost; })))
        << c.size;
  }
}

}  // namespace
}  // namespace luvolens::test
