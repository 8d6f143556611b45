/*
 * Checks SGM_Match against the reference PlainSemiGlobalMatch, which gets the same costs and gray
 * guide. Noise volumes cover ordinary input, and volumes of extreme costs cover ties and the
 * largest sums. The level map, the confidence map and the returned number must agree exactly.
 */
#include "stereo/depth_map_estimator/src/semi_global_matching.h"

#include "plain_matching.h"

namespace luvolens::test {
namespace {

void ExpectPlainMatch(const CostVolume& costs, ConstPlane<uint8_t> gray) {
  const PlainMatch expected = PlainSemiGlobalMatch(costs, gray);
  TestPlane<> levels(costs.size(), 1);
  TestPlane<> confidence(costs.size(), 2);
  Workspace workspace;
  const int32_t result = SGM_Match(workspace, costs, gray, levels, confidence);
  EXPECT_TRUE(PlanesMatch(levels, expected.levels));
  EXPECT_TRUE(PlanesMatch(confidence, expected.confidence));
  // The number is twice the mean best cost per pixel. Doubling comes before the whole-number
  // division, so a sum of 50 over 12 pixels gives 100 / 12 = 8.
  EXPECT_EQ(result, 2 * expected.bestCostSum / costs.size().area());
}

TEST(SemiGlobalMatching, EqualsFourPlainWalks) {
  for (const Size size : {Size{14, 10}, Size{13, 9}, Size{3, 4}}) {
    for (const int levels : {9, 16, 17, 41, 48, 64}) {
      SCOPED_TRACE(testing::Message() << size << ", " << levels << " levels");
      ExpectPlainMatch(NoiseVolume(size, levels), NoisePlane(size, 1));
    }
  }
}

TEST(SemiGlobalMatching, HoldsAtTheExtremesOfCost) {
  const Size size = {12, 8};
  const auto flat = PlaneFrom(size, [](int, int) { return 7; });
  // All levels tie; then one is free, at either end of the range.
  for (const int freeEntry : {-1, 0, 40}) {
    // -1 matches no k, which leaves the whole volume at kMaxCost; 0 and 40 are the first and last
    // of the 41 levels.
    SCOPED_TRACE(freeEntry);
    ExpectPlainMatch(
        VolumeFrom(size, 41, [&](int, int, int k) { return k == freeEntry ? 0 : kMaxCost; }), flat);
  }
}

}  // namespace
}  // namespace luvolens::test
