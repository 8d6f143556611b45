/*
 * Holds the map builders for a single camera against the plain geometry of cameras.h, then checks
 * the radial tables with numbers small enough to follow by hand. The tables are indexed by squared
 * radius, while the curve builder is also compared directly with the curve's formula.
 */
#include "rectification/src/camera_map.h"

#include <vector>

#include "cameras.h"
#include "rectification/rotation.h"
#include "rectification/src/curve_model.h"

namespace luvolens::test {
namespace {

TEST(CameraMap, EveryModelFollowsItsFormulaAtEveryWidth) {
  const CalibrationBlock block = ModuleCalibration();
  const Intrinsics camera = block.left.intrinsics;
  for (const Size size : {Size{1, 1}, {3, 2}, {4, 3}, {7, 5}, {801, 600}}) {
    SCOPED_TRACE(size);
    const Intrinsics rectified = camera * (size.width / 4000.0f);
    // The negated vector gives the inverse turn: the view holds the rotation from the camera to
    // the rectified frame, and WorstError turns its rays back by block.rotation.
    const RectifiedView view = {ROVINTE_RotVecToMat(Scale3(block.rotation, -1.0f)), rectified};
    const TestMap map(size);
    const auto errorWith = [&](const Lens& lens) {
      return WorstError(map, rectified, block.rotation, camera, lens);
    };

    ROVINTE_BuildRectifyMapPinhole(camera, view, map);
    EXPECT_LT(errorWith(PolynomialLens({})), 0.003);
    ASSERT_EQ(ROVINTE_BuildUndistortRectifyMap(camera, block.left.radial, view, map),
              RectifyStatus::kSuccess);
    EXPECT_LT(errorWith(PolynomialLens(block.left.radial)), 0.003);
    ASSERT_EQ(ROVINTE_BuildUndistortRectifyMapCurve(camera, kWavyCurve, view, map),
              RectifyStatus::kSuccess);
    EXPECT_LT(errorWith(CurveLens(kWavyCurve, camera)), 0.003);
    // The column just past the width must still hold the fill of a new plane, so a builder that
    // writes beyond its row is caught.
    EXPECT_EQ(map.x(size.width, 0), TestMap(size).x(0, 0));
  }
}

TEST(CameraMap, TheTableIsReadBySquaredRadiusAndNeverBeyondItsEnd) {
  const std::vector<float> table = {2, 3, 5};
  const Intrinsics camera = {1, 1, 100, 200};
  const TestMap map({70, 1});
  ASSERT_EQ(ROVINTE_BuildUndistortRectifyMapLut(camera, table, Identity3<float>(), map),
            RectifyStatus::kSuccess);
  for (int u = 0; u < 70; ++u) {
    // An entry covers 1024 units of squared radius: column 32 is the first to read entry 1, column
    // 46 the first to read entry 2. From column 56 on the index would be 3 or more and stays at 2.
    EXPECT_NEAR(map.x(u, 0), 100 + u * table[std::min(u * u / 1024, 2)], 0.001) << u;
  }

  // The horizon passes through column 8.
  for (const float numerator : {0.0f, 1e30f, NAN}) {
    // The depth is u - 8, so column 8 divides by zero. The map must still be built, while an
    // extent cannot be given.
    const Matrix3f inverse = {0, 0, numerator, 0, 0, 0, 1, 0, -8};
    EXPECT_EQ(ROVINTE_BuildUndistortRectifyMapLut(camera, table, inverse, map),
              RectifyStatus::kSuccess);
    EXPECT_EQ(ROVINTE_RadialLutExtent(inverse, {70, 1}, camera), std::nullopt);
  }
  EXPECT_EQ(ROVINTE_RadialLutExtent(Identity3<float>(), {4, 2}, camera), 50);
}

TEST(CameraMap, TheLastSegmentOfACurveReachesFurtherInTheTable) {
  // Field height 1 is 320 pixels, so that entry i of the table lies at sqrt(i) tenths.
  const Intrinsics camera = {1, 1, 320, 0};
  const DistortionCurve curve = {0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 4};
  RadialLut table;
  ASSERT_EQ(BuildRadialLut(curve, camera, 150 << kRadialLutShift, table), RectifyStatus::kSuccess);
  ASSERT_EQ(table.size(), 650);
  // Entry 132 lies at 11.489 tenths, where the last segment, 2 percent per tenth, has grown to 4 +
  // 2 * 1.489 = 6.978 percent. Entry 150 is back at a factor of 1, and the entry after it is 0.
  EXPECT_TRUE(
      AllNear(std::array{table[0], table[1], table[100], table[132], table[150], table[151]},
              {1, 1.01f, 1.04f, 1.06978f, 1, 0}, 1e-5));

  const TestMap map({369, 1});
  const RectifiedView unchanged = {Identity3<float>(), {1, 1, 0, 0}};
  ASSERT_EQ(ROVINTE_BuildUndistortRectifyMapCurve(camera, curve, unchanged, map),
            RectifyStatus::kSuccess);
  // Column 336 lies at 10.5 tenths, hence 5 percent. Column 368, at 11.5 tenths, already has a
  // factor of 1, though the table still extends the segment at 11.489.
  EXPECT_NEAR(map.x(336, 0), 320 + 336 * 1.05, 0.001);
  EXPECT_NEAR(map.x(368, 0), 320 + 368, 0.001);
}

}  // namespace
}  // namespace luvolens::test
