/*
 * Checks the smoothing of a map along the edges of a colour or gray guide against plain rules.
 * Both filters write into the map they read, so the expected map is made beforehand.
 */
#include "stereo/depth_map_estimator/src/edge_smooth.h"

#include "plain_refinement.h"

namespace luvolens::test {
namespace {

TEST(EdgeSmooth, ColourEqualsThePlainRule) {
  Workspace workspace;
  for (const Size size : kAwkwardSizes) {
    for (const int spread : {1, 50, 256}) {
      const TestPlane<Colour> guide = NoiseColours(size, spread);
      // Another seed than the guide's, so the map's steps do not follow the guide's edges.
      const TestPlane<> map = NoisePlane(size, 3, 2);
      const TestPlane<> expected = PlainColourSmooth(guide, map);
      EdgeSmooth_Color(workspace, guide, map);
      EXPECT_TRUE(PlanesMatch(map, expected)) << size << ", spread " << spread;
      EXPECT_TRUE(PaddingIsUnwritten(map));
    }
  }
}

TEST(EdgeSmooth, GrayEqualsThePlainRule) {
  for (const Size size : kAwkwardSizes) {
    const TestPlane<> guide = NoisePlane(size);
    // Values of 0 to 39 keep many neighbours close enough in brightness to differ only a little.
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
  ExpectAllOrNothing(NoisePlane({9, 9}), [&](Plane<uint8_t> map) {
    // Made inside the call, so that no memory from an earlier run can hide the shortage.
    Workspace workspace;
    EdgeSmooth_Color(workspace, guide, map);
  });
}

}  // namespace
}  // namespace luvolens::test
