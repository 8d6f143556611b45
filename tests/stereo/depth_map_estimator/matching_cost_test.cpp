/*
 * Compares the costs of matching two descriptor planes with a plain cost for each pixel and level,
 * searching along rows and along columns. The views are unrelated noise, so a wrong position or
 * level is likely to show.
 */
#include "stereo/depth_map_estimator/src/matching_cost.h"

#include "plain_matching.h"
#include "stereo/depth_map_estimator/src/census.h"

namespace luvolens::test {
namespace {

TestPlane<uint32_t> NoiseDescriptors(Size size, uint32_t seed) {
  TestPlane<uint32_t> descriptors(size, 1);
  Workspace workspace;
  // The plane has no padding, so its width serves as the pitch.
  EXPECT_TRUE(Census_Transform(workspace, NoisePlane(size, 0, seed), MakeCensusOffsets(size.width),
                               descriptors));
  return descriptors;
}

TEST(MatchingCost, MeetsThreeRightDescriptorsAndStaysAmongTheComputedOnes) {
  struct Case {
    Size size;
    int factor;
    int dmax;
    int levels;
  };
  // The last two cases reach the ends of the integer range: with 17 levels, INT32_MIN + 16 - 16 is
  // exactly INT32_MIN.
  for (const Case& c :
       {Case{{49, 37}, 2, 20, 41}, Case{{32, 48}, 3, 58, 64}, Case{{9, 9}, 2, -2, 9},
        Case{{20, 18}, 2, INT32_MAX, 16}, Case{{20, 18}, 2, INT32_MIN + 16, 17}}) {
    const auto left = NoiseDescriptors(c.size, 1);
    const auto right = NoiseDescriptors(c.size, 2);
    const Size coarse = c.size / c.factor;
    for (const bool alongColumns : {false, true}) {
      // Zeroed because the first and last rows are not computed, yet are compared.
      auto costs = CostVolume::AllocateZeroed(coarse, c.levels);
      Workspace workspace;
      ASSERT_TRUE(Census_CostRows(workspace, left, right,
                                  {c.factor, c.factor, alongColumns, c.dmax}, costs,
                                  {1, coarse.height - 1}));

      const auto expected = VolumeFrom(coarse, c.levels, [&](int x, int y, int k) {
        if (y == 0 || y == coarse.height - 1) return 0;
        return PlainCost(left, right, {x * c.factor, y * c.factor}, c.dmax - k, alongColumns);
      });
      EXPECT_TRUE(VolumesMatch(costs, expected)) << c.size << ", along columns " << alongColumns;
    }
  }
}

}  // namespace
}  // namespace luvolens::test
