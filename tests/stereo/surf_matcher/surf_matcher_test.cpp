/*
 * Tests matching in two stages: the pairing of hand-made keypoints, then detection and matching
 * together on whole images. The hand-made keypoints differ in one descriptor entry, so their
 * distance can be read off as a difference. The image tests use two crops of one noise plane,
 * whose shift is known, or faint squares whose responses can be worked out.
 */
#include "stereo/surf_matcher/surf_matcher.h"

#include <algorithm>

#include "stereo/surf_matcher/src/mutual_match.h"
#include "support/images.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

KelvaneKeypoint Keypoint(int32_t look, float x = 0, float y = 0, int32_t laplacian = 0) {
  KelvaneKeypoint keypoint = {.x = x, .y = y, .laplacian = laplacian};
  keypoint.descriptor.back() = look;
  return keypoint;
}

TEST(SurfMatchRows, PairsOnlyMutualNearestNeighbours) {
  // In the first case 10 is 5, 3 and 4 away from the candidates, so index 1 wins. The first of
  // equal candidates is taken, but an equal rival on the left cancels the pair, even one at x =
  // 900. In "reach" a y offset of 92 is too far and 91 is not, so the worse look wins.
  const struct {
    const char* name;
    std::vector<KelvaneKeypoint> left, right;
    int32_t partnerOfFirst;
  } cases[] = {
      {"nearest", {Keypoint(10)}, {Keypoint(15), Keypoint(7), Keypoint(14)}, 1},
      {"first of equals", {Keypoint(10)}, {Keypoint(12), Keypoint(8)}, 0},
      {"other polarity", {Keypoint(10)}, {Keypoint(10, 0, 0, 1), Keypoint(90)}, 1},
      {"reach", {Keypoint(10)}, {Keypoint(10, 100, 92), Keypoint(90, 100, 91)}, 1},
      {"no candidate", {Keypoint(10)}, {}, kNoPartner},
      {"equal rival far away", {Keypoint(10), Keypoint(14, 900)}, {Keypoint(12)}, kNoPartner},
      {"weaker rival", {Keypoint(10), Keypoint(15)}, {Keypoint(12)}, 0},
      {"rival of other polarity", {Keypoint(10), Keypoint(12, 0, 0, 1)}, {Keypoint(12)}, 0}};
  for (const auto& [name, left, right, partnerOfFirst] : cases) {
    int32_t partner = 99;
    // The range {0, 1} matches only the first left keypoint; the others act as rivals.
    const int count = surfMatchRows({left, right, {0, 1}, {&partner, 1}});
    EXPECT_EQ(partner, partnerOfFirst) << name;
    EXPECT_EQ(count, partnerOfFirst != kNoPartner) << name;
  }
}

class SurfDetectAndMatch : public testing::Test {
 protected:
  // Must stay declared before the crops, which are initialised from it.
  const TestPlane<> wall_ = NoisePlane({330, 240});
  const ConstPlane<uint8_t> left_ = wall_.Crop({0, 0}, {320, 230});
  // What lies at (x, y) in left_ lies at (x - 7, y - 2) here.
  const ConstPlane<uint8_t> right_ = wall_.Crop({7, 2}, {320, 230});
};

TEST_F(SurfDetectAndMatch, RecoversAShift) {
  const Buffer<KelvaneMatch> matches = surfDetectAndMatch(left_, right_);
  const auto exact = std::ranges::count_if(matches.span(), [](const KelvaneMatch& match) {
    return match.leftX - match.rightX == 7 && match.leftY - match.rightY == 2;
  });
  EXPECT_GT(exact, 30);
  EXPECT_GT(exact, matches.size() / 2);
}

TEST_F(SurfDetectAndMatch, NeedsBlobsInBothImages) {
  const TestPlane<> flat(left_.size());
  EXPECT_FALSE(surfDetectAndMatch(left_, flat));
  EXPECT_FALSE(surfDetectAndMatch(flat, right_));
  EXPECT_FALSE(surfDetectAndMatch({}, {}));
}

// The detector keeps responses above (659706976 / area) x 128 / 4, in integers: 279232 for
// 420 x 180. A square of 11 pixels and contrast c responds with (2 x 11 x 11 x c)^2, and the other
// sizes put the threshold half a percent above or below such a response.
TEST_F(SurfDetectAndMatch, KeepsResponsesAboveAThresholdThatFallsAsTheImageGrows) {
  // At 380 x 236 the threshold is 7356 x 32 = 235392, above the 234256 of contrast 2; at 380 x 238
  // it is 7294 x 32 = 233408, just below.
  const struct {
    Size size;
    int weakestFound;
  } cases[] = {{{420, 180}, 3}, {{380, 236}, 3}, {{380, 238}, 2}, {{516, 695}, 2}, {{520, 695}, 1}};
  constexpr int kRow = 81;
  constexpr int kColumns[] = {90, 165, 240, 315};  // Of squares of contrast 1 to 4.
  for (const auto& [size, weakestFound] : cases) {
    const TestPlane<> image = PlaneFrom(size, [&](int x, int y) {
      for (int contrast = 1; contrast <= 4; ++contrast) {
        const int column = kColumns[contrast - 1];
        if (std::abs(x - column) <= 5 && std::abs(y - kRow) <= 5) return 120 + contrast;
      }
      return 120;
    });
    std::vector<KelvaneMatch> expected;
    // The squares share a row and so a band, which is why the matches are expected from left to
    // right.
    for (int contrast = weakestFound; contrast <= 4; ++contrast) {
      const auto column = static_cast<float>(kColumns[contrast - 1]);
      expected.push_back({column, kRow, column, kRow});
    }
    const Buffer<KelvaneMatch> matches = surfDetectAndMatch(image, image);
    EXPECT_EQ(std::vector(matches.span().begin(), matches.span().end()), expected) << size;
  }
}

TEST_F(SurfDetectAndMatch, FindsLessWhenMemoryRunsOut) {
  // Counted before any shortage is set up. A shortage that strikes must cost matches, and one that
  // does not must cost none.
  const int all = surfDetectAndMatch(left_, right_).size();
  ForEachShortage(Resource::kMemory, [&](Shortage& shortage) {
    const int found = surfDetectAndMatch(left_, right_).size();
    EXPECT_EQ(found < all, shortage.struck());
  });
}

}  // namespace
}  // namespace luvolens::test
