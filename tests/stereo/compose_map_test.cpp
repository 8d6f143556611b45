/*
 * Checks how a homography, an orientation, a zoom and an axis scale are combined into one mapping
 * and baked into the final maps. Compose resamples the base maps into the final ones and returns
 * the mapping it used, so the tests can examine either side. The fixture keeps the planes, and a
 * later call to Compose overwrites the final maps of an earlier one.
 */
#include "stereo/src/compose_map.h"

#include <limits>

#include "support/images.h"

namespace luvolens::test {
namespace {

constexpr Size kSize = {40, 30};

// The base maps hold their own coordinates, so the final maps show where they were sampled.
struct ComposeMapTest : testing::Test {
  Matrix3 Compose(const Matrix3& homography, const Composition& composition = {}) {
    return ComposeMap(baseX, baseY, finalX, finalY, homography, composition);
  }

  TestPlane<float> baseX = PlaneFrom<float>(kSize, [](int x, int) { return x; });
  TestPlane<float> baseY = PlaneFrom<float>(kSize, [](int, int y) { return y; });
  TestPlane<float> finalX{kSize};
  TestPlane<float> finalY{kSize};
};

TEST_F(ComposeMapTest, TheFinalMapsUndoTheReturnedMapping) {
  const Matrix3 cases[] = {{1, 0, 1.25, 0, 1, -0.5, 0, 0, 1},
                           {0.95, 0.05, 0, -0.05, 0.95, 1, 0, 1e-3, 1},
                           {1, 0.02, 0, -0.02, 1, 0, 1e-3, 0, 1}};
  for (const Matrix3& homography : cases) {
    for (const int orientation : {0, 1}) {
      const Matrix3 composed = Compose(homography, {.orientation = orientation});
      // The border is left out because positions clamped to the edge of the base maps no longer
      // invert.
      for (int y = 6; y < kSize.height - 8; ++y) {
        for (int x = 6; x < kSize.width - 8; ++x) {
          const auto [u, v, w] = Transform3(composed, {finalX(x, y), finalY(x, y), 1});
          ASSERT_NEAR(u / w, x, 1e-3);
          ASSERT_NEAR(v / w, y, 1e-3);
        }
      }
    }
  }
}

TEST_F(ComposeMapTest, ZoomAndHomographyFollowTheOrientationButTheAxisScaleDoesNot) {
  constexpr Matrix3 kAlongRows = {1, 0, 3, 0, 1, 0, 0, 0, 1};
  constexpr Vector3 kPoint = {24, 19, 1};  // 4 beyond the middle each way.
  // The 4 beyond the middle is doubled to 8, shifted by 3 to 11, then halved to 5.5, giving x =
  // 25.5.
  Composition composition = {.orientation = 2, .zoom = {2, 1}, .axisScale = {0.5f, 1}};
  EXPECT_EQ(Transform3(Compose(kAlongRows, composition), kPoint), (Vector3{25.5, 19, 1}));
  composition.orientation = 3;
  // Zoom and shift now act on y, 15 + 8 + 3 = 26, while the axis scale still halves x to 20 + 2.
  EXPECT_EQ(Transform3(Compose(kAlongRows, composition), kPoint), (Vector3{22, 26, 1}));
}

TEST_F(ComposeMapTest, TheEndOfARowIsNotBlendedWithTheNextRow) {
  Compose({1, 0, -0.5, 0, 1, 0, 0, 0, 1});
  EXPECT_EQ(finalX(38, 5), 38.5f);
  // Position 39.5 has no right neighbour and is held at 39. Blending with the start of row 6 would
  // give 19.5 here and 5.5 in y.
  EXPECT_EQ(finalX(39, 5), 39);
  EXPECT_EQ(finalY(39, 5), 5);
}

TEST_F(ComposeMapTest, WildHomographiesStayInsideTheBaseMaps) {
  // These first three calls compare no values; they must merely finish without reading outside the
  // base maps, whatever infinite or NaN positions arise.
  Compose({1, 0, 1e12, 0, 1, -1e12, 0, 0, 1});
  Compose({1, 0, 0, 0, 1, 0, 0.125, 0, 1});
  Compose({1, 0, std::numeric_limits<double>::quiet_NaN(), 0, 1, 0, 0, 0, 1});
  // Every sample would lie about 500 pixels beyond the maps, so even the first pixel is held at
  // the far corner.
  Compose({1, 0, -500, 0, 1, -500, 1e-6, 0, 1});
  EXPECT_NEAR(finalX(0, 0), kSize.width - 1.5, 0.5);
  EXPECT_NEAR(finalY(0, 0), kSize.height - 1.5, 0.5);
}

}  // namespace
}  // namespace luvolens::test
