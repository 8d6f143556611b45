/*
 * Pins down the disparity range that is derived from the horizontal offsets of matches. The range
 * reaches 20 below and 19 above the offsets that enough matches support. Where support is lacking,
 * the caller's range is used, with its upper end taken as exclusive. The variant with homographies
 * rectifies both points before it takes their offset.
 */
#include "stereo/epipolar_rectify/src/disparity_range.h"

#include <vector>

#include <gtest/gtest.h>

#include "support/resources.h"

namespace luvolens::test {
namespace {

std::vector<KelvaneMatch> WithOffsets(const std::vector<float>& offsets) {
  std::vector<KelvaneMatch> matches;
  // The right point sits at column 0, so the left column is itself the offset.
  for (const float offset : offsets) matches.push_back({offset, 9, 0, 9});
  return matches;
}

TEST(RangeFromMatches, SpansTheOffsetsThatHaveAQuorum) {
  // 3, 5 and 7 lie close enough together to form a quorum, while 0, 3 and 5 do not. Offsets of
  // -900 and 1e30 exceed the width of 420 and count for nothing, so {-7, 8} comes back as -7 to 7.
  const struct {
    std::vector<float> offsets;
    MatchRange expected;
  } cases[] = {{{10, 10, 10}, {-10, 29}},
               {{-0.9f, 0, 0.9f}, {-20, 19}},
               {{-50, -50, 3, 5, 7, 90}, {-13, 22}},
               {{0, 0, 0, 80, 80, 80}, {-20, 99}},
               {{0, 3, 5}, {-7, 7}},
               {{-900, -900, -900, 1e30f, 1e30f, 1e30f}, {-7, 7}}};
  for (const auto& [offsets, expected] : cases) {
    EXPECT_EQ(KELVANE_RangeFromMatches(WithOffsets(offsets), 420, {-7, 8}), expected) << offsets[0];
  }
}

TEST(RangeFromMatches, RectifiedOffsetsNeedSixForTheLowerEnd) {
  // The left point 5 maps to (2 * 5 + 8) / 2 = 9 and the right point 0 to -1. Their offset is 10,
  // hence -10 to 29.
  const Homographies shifts = {{2, 0, 8, 0, 2, 0, 0, 0, 2}, {1, 0, -1, 0, 1, 0, 0, 0, 1}};
  EXPECT_EQ(KELVANE_RangeFromMatchesH(WithOffsets({5, 5, 5, 5, 5, 5}), shifts, 420, {-50, 0}),
            (MatchRange{-10, 29}));
  EXPECT_EQ(KELVANE_RangeFromMatchesH(WithOffsets({5, 5, 5, 5, 5}), shifts, 420, {-50, 0}),
            (MatchRange{-50, 29}));
}

TEST(RangeFromMatches, SurvivesRunawayEndsAndLackOfMemory) {
  EXPECT_EQ(KELVANE_RangeFromMatches({}, 5, {INT32_MAX, INT32_MIN}), (MatchRange{65536, -65537}));
  const Shortage shortage(Resource::kMemory);
  // A shortage yields the default range and not the caller's {-7, 8}.
  EXPECT_EQ(KELVANE_RangeFromMatches(WithOffsets({1, 1, 1}), 420, {-7, 8}), MatchRange{});
}

}  // namespace
}  // namespace luvolens::test
