/*
 * Runs the three-point RANSAC on point pairs whose rows follow one tilted mapping, apart from an
 * offset that a test adds per match. The mask that comes back shows which matches the winning
 * model kept. Sampling has to be repeatable, and a run that lacks a sample or memory must leave
 * the mask as it was.
 */
#include "stereo/epipolar_rectify/src/ransacFundam.h"

#include <vector>

#include <gtest/gtest.h>

#include "support/resources.h"

namespace luvolens::test {
namespace {

using Mask = std::vector<uint8_t>;

// Match i lies offsetOf(i) rows off one tilted mapping.
template <typename OffsetOf>
Mask Inliers(int count, OffsetOf offsetOf, Status expected = kOk, double passRatio = 0.99) {
  std::vector<RansacPoint> left, right;
  for (int i = 0; i < count; ++i) {
    // The remainders spread the points over columns 60 to 340 and rows 60 to 240 in a repeatable
    // way, and the disparity below runs through 0 to 8.
    const RansacPoint point = {60.0 + i * 67 % 281, 60.0 + i * i * 31 % 181};
    left.push_back(point);
    right.push_back({point.x - i % 9, 0.03 * point.x + 1.01 * point.y - 4 + offsetOf(i)});
  }
  // 7 is neither of the mask's values 0 and 1, so an entry that was not written is recognisable.
  Mask mask(count, 7);
  const Matrix3 model = {};
  EXPECT_EQ(FMatrix_RANSAC_3_Point(left, right, mask, &model, 1.0, passRatio), expected);
  return mask;
}

TEST(Ransac, MarksTheMatchesOfTheDominantMapping) {
  // Two of every five matches are 5 to 44 rows off, which leaves 36 of the 60 on the common
  // mapping.
  const Mask mask = Inliers(60, [](int i) { return i % 5 < 2 ? 5 + i * 13 % 40 : 0; });
  for (int i = 0; i < 60; ++i) EXPECT_EQ(mask[i], i % 5 >= 2) << i;
}

TEST(Ransac, StartsFromTheSameSampleAndKeepsTheFirstOfEqualModels) {
  // No four of these agree. The first draws, 7606, 24876 and 15737, choose 4, 5 and 1.
  EXPECT_EQ(Inliers(7, [](int i) { return i * i * i * i * 7919 % 10007; }),
            (Mask{0, 1, 0, 0, 1, 1, 0}));
}

TEST(Ransac, LeavesTheMaskAloneWithoutASampleOrMemory) {
  const auto none = [](int) { return 0; };
  // Two matches are fewer than a sample of three. That counts as kOk and not as an error.
  EXPECT_EQ(Inliers(2, none), Mask(2, 7));
  const Shortage shortage(Resource::kMemory);
  EXPECT_EQ(Inliers(20, none, kNoMemory), Mask(20, 7));
}

TEST(RansacDeathTest, AssertsItsPreconditions) {
  const auto none = [](int) { return 0; };
  EXPECT_DEATH(Inliers(20, none, kOk, 1.0), "ransacFundam:486: FMatrix_RANSAC_3_Point: .*m0 && m1");
}

}  // namespace
}  // namespace luvolens::test
