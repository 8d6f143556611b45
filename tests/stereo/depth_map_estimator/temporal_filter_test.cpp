/*
 * Holds Temporal_Filter to PlainBlend, which works out the same blend of a new map with a history
 * map. The filter overwrites the new map in place, so the expected result has to be computed
 * before it runs. The blend argument is the share of the new map: 0.2 of 100 and 0.8 of 50 make
 * 60.
 */
#include "stereo/depth_map_estimator/src/temporal_filter.h"

#include <cmath>

#include "plain_refinement.h"

namespace luvolens::test {
namespace {

// A map with its guide colours, both noise chosen by the seed, so that two seeds give a present
// and a history that differ.
struct Frame {
  Frame(Size size, uint32_t seed)
      : map(NoisePlane(size, 2, seed)), colours(NoiseColours(size, 256, seed)) {}

  TestPlane<> map;
  TestPlane<Colour> colours;
};

TEST(TemporalFilter, FollowsThePlainRuleForAnyMotion) {
  // `shift` is the whole-pixel motion that the filter must derive from dx and dy. The fraction is
  // dropped towards zero, so -1.5 becomes -1 and 9.9 becomes 9, and NAN counts as no motion. 1000
  // and -1000 take the place of 1e30 and -INFINITY.
  struct Motion {
    float dx, dy;
    Point shift;
  };
  const Motion motions[] = {{-0.7f, 0.9f, {0, 0}},   {1, -1, {1, -1}},          {-1.5f, 2, {-1, 2}},
                            {9.9f, 0, {9, 0}},       {-17, -4, {-17, -4}},      {18, 3, {18, 3}},
                            {1e30f, NAN, {1000, 0}}, {0, -INFINITY, {0, -1000}}};
  for (const Size size : kAwkwardSizes) {
    for (const auto& [dx, dy, shift] : motions) {
      const Frame now(size, 1);
      const Frame history(size, 2);
      const TestPlane<> expected =
          PlainBlend(now.map, now.colours, history.map, history.colours, shift, 0.2f);
      Temporal_Filter(now.map, now.colours, history.map, history.colours, dx, dy, 0.2f);
      EXPECT_TRUE(PlanesMatch(now.map, expected, kDivisionTolerance))
          << size << " moved by " << dx << ", " << dy;
      EXPECT_TRUE(PaddingIsUnwritten(now.map));
    }
  }
}

TEST(TemporalFilter, WeighsTheHistoryByLikenessOfColour) {
  // Each pixel of the middle row has one history pixel of its colour, and eight as unlike as the
  // others weigh together; the weights' offset then moves the mean by several levels.
  const Size size = {21, 3};
  const TestPlane<> map = PlaneFrom(size, [](int, int) { return 0; });
  const auto colours = PlaneFrom<Colour>(size, [](int, int) { return Colour{100, 100, 100}; });
  const auto historyMap =
      PlaneFrom(size, [](int x, int y) { return y == 1 && x % 3 == 1 ? 255 : 0; });
  const auto historyColours = PlaneFrom<Colour>(size, [&](int x, int y) {
    return historyMap(x, y) == 255 ? Colour{100, 100, 100} : Colour{135, 135, 135};
  });
  const TestPlane<> expected = PlainBlend(map, colours, historyMap, historyColours, {}, 0.1f);
  Temporal_Filter(map, colours, historyMap, historyColours, 0, 0, 0.1f);
  // With a blend of 0.1 the present 0 has a tenth of the weight. About half of the history's
  // weight lies on 255, so its mean is near 127.5, and 0.9 * 127.5 = 114.75 rounds to 115.
  EXPECT_EQ(expected(10, 1), 115);
  EXPECT_TRUE(PlanesMatch(map, expected, kDivisionTolerance));
}

TEST(TemporalFilter, RoundsToTheNearestLevel) {
  // From 100 towards a history of 50; the last two land 0.75 and 0.55 above 60.
  for (const auto& [blend, expected] :
       {std::pair{0.2f, 60}, {0.9f, 95}, {0.215f, 61}, {0.211f, 61}}) {
    const Frame now({21, 4}, 1);
    const Frame history({21, 4}, 2);
    // A history of one value makes the colour weights irrelevant, as any weighted mean of 50 is
    // 50. What remains is blend * 100 + (1 - blend) * 50.
    FillPlane(now.map, 100);
    FillPlane(history.map, 50);
    Temporal_Filter(now.map, now.colours, history.map, history.colours, 0, 0, blend);
    FillPlane(history.map, expected);
    EXPECT_TRUE(PlanesMatch(now.map, history.map));
  }
}

}  // namespace
}  // namespace luvolens::test
