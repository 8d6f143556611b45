/*
 * Compares the edge-keeping smoothing of a map with a plain version of it, for several strengths
 * and sizes. The filter overwrites its map, so the expected result is taken first. Further tests
 * cover maps it must leave alone and a lack of memory.
 */
#include "stereo/depth_map_estimator/src/domain_transform.h"

#include "plain_refinement.h"

namespace luvolens::test {
namespace {

// Flat stretches, then ripples, then jumps of every size.
TestPlane<> RoughMap(Size size) {
  TestPlane<> map = NoisePlane(size, 3);
  Paint(map, [&](int x, int y) {
    constexpr int kSpreads[] = {1, 3, 50, 256};
    // The spread grows along the diagonal: x + y is at most width + height - 2, so the index ends
    // at 3. The values run from a flat 255 to the whole range.
    return 255 - map(x, y) % kSpreads[(x + y) * 4 / (size.width + size.height)];
  });
  return map;
}

TEST(DomainTransform, EqualsThePlainRule) {
  struct Setting {
    float spatialSigma, rangeSigma;
    // The whole part of spatialSigma / rangeSigma. As a float, 0.001 lies slightly above its
    // decimal value, so 10 divided by it falls just short of 10000.
    int stretch;
    std::vector<int> radii;
  };
  const Setting settings[] = {{60, 5, 12, {93, 46}},
                              {60, 30, 2, {93, 46}},
                              {90, 100, 0, {100}},
                              {10, 0.001f, 9999, {15, 8, 4}}};
  std::vector<Size> sizes(std::begin(kAwkwardSizes), std::end(kAwkwardSizes));
  // The first line whose samples 16 bits no longer count, and one well beyond it.
  sizes.insert(sizes.end(), {{600, 2}, {2, 300}, {65536, 1}, {70000, 1}});
  Workspace workspace;
  for (const Size size : sizes) {
    for (const auto& [spatialSigma, rangeSigma, stretch, radii] : settings) {
      const TestPlane<> map = RoughMap(size);
      const TestPlane<> expected = PlainDomainTransform(map, stretch, radii);
      // There is one pass for each radius.
      DomainTransform_Filter(workspace, map, spatialSigma, rangeSigma, std::ssize(radii));
      EXPECT_TRUE(PlanesMatch(map, expected)) << size << ", stretch " << stretch;
      EXPECT_TRUE(PaddingIsUnwritten(map));
    }
  }
}

TEST(DomainTransform, KeepsAMapOfNothingButEdgesAndOneThatItsBoxIsTooSmallFor) {
  const auto chequer = PlaneFrom({40, 9}, [](int x, int y) { return (x + y) % 2 * 200 + 55; });
  Workspace workspace;
  // The first sigma stretches each step of 200 beyond the box; the second makes the box itself too
  // small to reach a neighbour.
  for (const float spatialSigma : {200.0f, 0.1f}) {
    const TestPlane<> map = PaddedCopy(chequer);
    DomainTransform_Filter(workspace, map, spatialSigma, 5, 2);
    EXPECT_TRUE(PlanesMatch(map, chequer));
  }
}

TEST(DomainTransform, DoesNothingWithoutMemory) {
  ExpectAllOrNothing(RoughMap({20, 9}), [](Plane<uint8_t> map) {
    // A new workspace holds no memory yet, so the filter has to ask for some and can be refused.
    Workspace workspace;
    DomainTransform_Filter(workspace, map, 60, 5, 2);
  });
}

}  // namespace
}  // namespace luvolens::test
