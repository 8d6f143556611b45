/*
 * Tests three steps that work on masks: measuring the distance to the nearest zero, grading the
 * background into levels from 0 to 10, and clearing pixels around faces. Expected planes come from
 * a plain reference, a table or a formula. The grading test runs its calls on one object, and
 * their order matters.
 */
#include <climits>
#include <cmath>
#include <vector>

#include "effects/src/distance_map.h"
#include "effects/src/effect.h"
#include "effects/src/face_regions.h"
#include "effects/src/mask_levels.h"
#include "plain_masks.h"

namespace luvolens::test {
namespace {

TEST(DistanceMap, CountsStepsToTheNearestZeroUpTo255) {
  for (const Size size : {Size{37, 21}, Size{1, 1}, Size{1, 9}, Size{300, 2}}) {
    for (const int zeros : {0, 1, 7}) {
      TestPlane<> mask(size, 3);
      // Positions may coincide; on the 1x1 plane all seven are the same pixel. In the plane 300
      // wide, a single zero at the left edge puts pixels further than 255 steps away.
      for (int i = 0; i < zeros; ++i) mask(i * 11 % size.width, i * 5 % size.height) = 0;
      TestPlane<> distances(size, 5);
      ASSERT_EQ(ComputeDistanceMap(mask, distances), GlimoraStatus::kSuccess);
      EXPECT_TRUE(PlanesMatch(distances, PlainDistances(mask))) << size << ", " << zeros;
      EXPECT_TRUE(PaddingIsUnwritten(distances));
    }
  }
}

TEST(MaskLevels, GradesTheBackgroundAndKeepsTheLastGrading) {
  const struct {
    int32_t threshold;
    TestPlane<> mask;
    TestPlane<> levels;
  } calls[] = {
      {kNoThreshold, {{0, 255}}, {{0, 0}}},
      {100, {{0, 100, 101, 110, 111, 200}}, {{0, 0, 1, 1, 2, 10}}},
      {kNoThreshold, {{100, 111, 201, 255}}, {{0, 2, 10, 10}}},
      {151, {{101, 150}}, {{1, 5}}},  // The mask stays below the threshold.
      {150, {{101, 150}}, {{0, 0}}},
      {kNoThreshold, {{150, 151}}, {{0, 10}}},
      {100, {{102, 103, 111}}, {{1, 2, 6}}},
      {INT_MIN, {{0, 255}}, {{10, 10}}},
  };
  // The range from the threshold to the brightest pixel is cut into ten steps. With 100 and 200 a
  // step is 10, so 101 gives 1 and 111 gives 2; with 100 and 111 it is 2, so 103 gives 2. A call
  // without a threshold, or with a mask wholly below it, uses the previous grading, and before any
  // grading the levels are 0.
  MaskLevels levels;
  for (const auto& [threshold, mask, expected] : calls) {
    ASSERT_TRUE(levels.Prepare(mask, threshold, mask.size()));
    EXPECT_TRUE(PlanesMatch(levels.plane(), expected)) << threshold;
  }
}

TEST(FaceRegions, ReachFarthestWhereTheHeadPoints) {
  constexpr Size kSize = {64, 60};
  constexpr Rect kNowhere = {0, 0, -1, -1};
  const struct {
    std::vector<FaceRect> faces;
    Rect region;
  } cases[] = {
      {{{1, 27, 25, 34, 35}}, {23, 15, 37, 36}},
      {{{2, 27, 25, 34, 35}}, {20, 20, 34, 40}},
      {{{3, 27, 25, 34, 35}}, {26, 20, 40, 40}},
      {{{4, 27, 25, 34, 35}}, {23, 24, 37, 45}},
      {{{0, 0, 0, 9, 9, 4}, {1, 12, 12, 16, 18, 0.5f}}, {20, 12, 36, 38}},  // Weights multiply.
      {{{1, INT_MIN, INT_MIN, INT_MAX, INT_MAX}}, {0, 0, 63, 59}},
      {{{1, 27, 25, 34, 35, INFINITY}}, {0, 0, 63, 59}},
      {{{1, 34, 35, 27, 25}}, kNowhere},
      {{{5, 27, 25, 34, 35}}, kNowhere},
  };
  const auto distances = PlaneFrom(kSize, [](int x, int y) { return (x + y) % 6; });
  // The first face is centred on (30, 30) and reaches 15 rows up, 6 down and 7 columns to each
  // side; the other directions turn this round. In the fifth case the weights give 4 * 0.5 = 2,
  // which moves the centre (14, 15) to (28, 30).
  for (const auto& [faces, region] : cases) {
    TestPlane<> mask(kSize);
    GrowFaceRegions(mask, distances, faces, 1, 4);
    const auto expected = PlaneFrom(kSize, [&, &box = region](int x, int y) {
      const bool inside = x >= box.left && x <= box.right && y >= box.top && y <= box.bottom;
      // Within the region only distances from 1 to 4 are cleared; 0 and 5 occur in the pattern as
      // well and must stay.
      return inside && distances(x, y) >= 1 && distances(x, y) <= 4 ? 0 : kUnwritten;
    });
    EXPECT_TRUE(PlanesMatch(mask, expected)) << region.left << ", " << region.top;
  }
}

}  // namespace
}  // namespace luvolens::test
