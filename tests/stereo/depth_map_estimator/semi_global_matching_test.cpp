#include "stereo/depth_map_estimator/src/semi_global_matching.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "volumes.h"

namespace luvolens::test {
namespace {

// The pixels of a serpentine, in the order of the walk.
std::vector<Point> Serpentine(Size size, bool alongColumns, bool backwards) {
  const int lines = alongColumns ? size.width : size.height;
  const int length = alongColumns ? size.height : size.width;
  std::vector<Point> walk;
  for (int line = 0; line < lines / 2 * 2; ++line) {
    for (int i = 0; i < length; ++i) {
      const int position = line % 2 == 0 ? i : length - 1 - i;
      walk.push_back(alongColumns ? Point{line, position} : Point{position, line});
    }
  }
  if (backwards) std::ranges::reverse(walk);
  return walk;
}

CostVolume PlainPath(const CostVolume& costs, ConstPlane<uint8_t> gray,
                     const std::vector<Point>& walk) {
  const int levels = costs.levels();
  auto path =
      VolumeFrom(costs.size(), levels, [&](int x, int y, int k) { return costs.At(x, y)[k]; });
  for (size_t i = 1; i < walk.size(); ++i) {
    const Point from = walk[i - 1];
    const Point to = walk[i];
    const uint8_t* previous = path.At(from.x, from.y);
    const int least = *std::min_element(previous, previous + levels);
    const int jump = 100 - std::min(std::abs(gray(to.x, to.y) - gray(from.x, from.y)), 90);
    for (int k = 0; k < levels; ++k) {
      path.At(to.x, to.y)[k] +=
          std::min({int{previous[k]}, previous[std::max(k - 1, 0)] + 20,
                    previous[std::min(k + 1, levels - 1)] + 20, least + jump}) -
          least;
    }
  }
  return path;
}

void ExpectPlainMatch(const CostVolume& costs, ConstPlane<uint8_t> gray) {
  std::vector<CostVolume> paths;
  for (int i = 0; i < 4; ++i) {
    paths.push_back(PlainPath(costs, gray, Serpentine(costs.size(), i / 2, i % 2)));
  }
  TestPlane<> levels(costs.size(), 1);
  TestPlane<> confidence(costs.size(), 2);
  const int32_t result = SGM_Match(costs, gray, levels, confidence);

  int total = 0;
  TestPlane<> expectedConfidence(costs.size());
  const auto expectedLevels = PlaneFrom(costs.size(), [&](int x, int y) {
    std::vector<std::pair<int, int>> ranking;
    for (int k = 0; k < costs.levels(); ++k) {
      int sum = 0;
      for (const CostVolume& path : paths) sum += path.At(x, y)[k];
      ranking.emplace_back(sum, k);
    }
    std::ranges::sort(ranking);
    const float lead = (ranking[1].first - ranking[0].first) / (ranking[0].first + 0.0001f);
    expectedConfidence(x, y) = lead > 0.8f ? 255 : static_cast<int>(lead * 255 / 0.8f);
    total += ranking[0].first;
    return costs.levels() - 1 - ranking[0].second;
  });
  EXPECT_TRUE(PlanesMatch(levels, expectedLevels));
  EXPECT_TRUE(PlanesMatch(confidence, expectedConfidence));
  EXPECT_EQ(result, 2 * total / costs.size().area());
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
    SCOPED_TRACE(freeEntry);
    ExpectPlainMatch(
        VolumeFrom(size, 41, [&](int, int, int k) { return k == freeEntry ? 0 : kMaxCost; }), flat);
  }
}

}  // namespace
}  // namespace luvolens::test
