#include "stereo/depth_map_estimator/src/edge_smooth.h"

#include <cmath>

#include "refinement_inputs.h"

namespace luvolens::test {
namespace {

// Pulls the value at (x, y) towards those at the offsets `a` and `b`.
template <typename T>
void Pull(ConstPlane<Colour> guide, Plane<T> values, int x, int y, Point a, Point b) {
  int sum = 1536 * values(x, y);
  int weights = 1536;
  for (const auto [dx, dy] : {a, b}) {
    const int distance = PlainDistance(guide(x, y), guide(x + dx, y + dy));
    const auto weight = static_cast<int>(4096 * std::exp(-distance / 12.0));
    sum += weight * values(x + dx, y + dy);
    weights += weight;
  }
  values(x, y) = sum / weights;
}

TestPlane<> PlainColourSmooth(ConstPlane<Colour> guide, ConstPlane<uint8_t> map) {
  const auto [width, height] = map.size();
  const auto quarters = PlaneFrom<int>(map.size(), [&](int x, int y) { return 4 * map(x, y); });
  for (int y = 3; y < height; ++y) {
    for (int x = 32; x < width; ++x) Pull(guide, quarters, x, y, {0, -1}, {-1, -1});
  }
  for (int y = height - 5; y >= 0; --y) {
    for (int x = width - 5; x >= 0; --x) Pull(guide, quarters, x, y, {0, 1}, {1, 1});
  }
  return PlaneFrom(map.size(), [&](int x, int y) { return quarters(x, y) / 4; });
}

TestPlane<> PlainGraySmooth(ConstPlane<uint8_t> gray, ConstPlane<uint8_t> input) {
  const auto [width, height] = gray.size();
  const auto guide = PlaneFrom<Colour>(gray.size(), [&](int x, int y) {
    return Colour{gray(x, y), Clamped(gray, x + 1, y), Clamped(gray, x + 2, y)};
  });
  TestPlane<> map = PaddedCopy(input);
  const auto rightward = [&](int y, int dy) {
    for (int x = 32; x < width; ++x) Pull(guide, map, x, y, {-1, 0}, {0, dy});
  };
  const auto leftward = [&](int y, int dy) {
    for (int x = width - 5; x >= 0; --x) Pull(guide, map, x, y, {1, 0}, {0, dy});
  };
  for (int y = 3; y < height; ++y) rightward(y, -1);
  for (int y = height - 5; y >= 0; --y) leftward(y, 1);
  for (int y = 3; y < height; ++y) leftward(y, -1);
  for (int y = height - 5; y >= 0; --y) rightward(y, 1);
  return map;
}

TEST(EdgeSmooth, ColourEqualsThePlainRule) {
  for (const Size size : kAwkwardSizes) {
    for (const int spread : {1, 50, 256}) {
      const TestPlane<Colour> guide = NoiseColours(size, spread);
      const TestPlane<> map = NoisePlane(size, 3, 2);
      const TestPlane<> expected = PlainColourSmooth(guide, map);
      EdgeSmooth_Color(guide, map);
      EXPECT_TRUE(PlanesMatch(map, expected)) << size << ", spread " << spread;
      EXPECT_TRUE(PaddingIsUnwritten(map));
    }
  }
}

TEST(EdgeSmooth, GrayEqualsThePlainRule) {
  for (const Size size : kAwkwardSizes) {
    const TestPlane<> guide = NoisePlane(size);
    Paint(guide, [&](int x, int y) { return guide(x, y) % 40; });
    const TestPlane<> map = NoisePlane(size, 3, 2);
    const TestPlane<> expected = PlainGraySmooth(guide, map);
    EdgeSmooth_Gray(guide, map);
    EXPECT_TRUE(PlanesMatch(map, expected)) << size;
    EXPECT_TRUE(PaddingIsUnwritten(map));
  }
}

TEST(EdgeSmooth, DoesNothingWithoutMemory) {
  const TestPlane<Colour> guide = NoiseColours({9, 9}, 10);
  ExpectAllOrNothing(NoisePlane({9, 9}), [&](Plane<uint8_t> map) { EdgeSmooth_Color(guide, map); });
}

}  // namespace
}  // namespace luvolens::test
