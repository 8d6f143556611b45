/*
 * Tests the pairs of maps that four pipelines build from a calibration block: with polynomial or
 * curve lenses, and with or without use of the baseline. Build runs one pipeline on fresh maps and
 * keeps maps, camera info and status together for the checks. Accuracy is measured against the
 * geometry of cameras.h, and for the baseline by following scene points through both maps. Refused
 * input has to leave both maps untouched, and the homographies at the end are checked as inverses
 * of such maps.
 */
#include "rectification/maps.h"

#include <bit>

#include "cameras.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

constexpr LensCurves kCurves = {&kBarrelCurve, &kWavyCurve};

enum class Pipeline { kPoly, kCurve, kPosePoly, kPoseCurve };
constexpr Pipeline kPipelines[] = {Pipeline::kPoly, Pipeline::kCurve, Pipeline::kPosePoly,
                                   Pipeline::kPoseCurve};

struct Build {
  // The default map is a tenth of the left image in kFullSizes, so errors are still measured in
  // full-size source pixels. The polynomial pipelines ignore the curves.
  Build(Pipeline pipeline, const CalibrationBlock& block, Size size = {400, 300},
        const LensCurves& curves = kCurves, StereoPair<Size> sizes = kFullSizes)
      : left(size), right(size) {
    // Views of the two members: the pipeline writes into left and right themselves.
    const StereoMaps maps = {left, right};
    status = pipeline == Pipeline::kPoly ? ROVINTE_BuildRectifyMapsPoly(sizes, maps, block, info)
             : pipeline == Pipeline::kCurve
                 ? ROVINTE_BuildRectifyMapsCurve(sizes, maps, block, info, curves)
             : pipeline == Pipeline::kPosePoly
                 ? ROVINTE_BuildRectifyMapsPosePoly(sizes, maps, block, info)
                 : ROVINTE_BuildRectifyMapsPoseCurve(sizes, maps, block, info, curves);
  }

  // Both maps must be unwritten, so a pipeline that fails after finishing one of them is noticed.
  bool IsUntouched() const { return left.IsUnwritten() && right.IsUnwritten(); }

  TestMap left;
  TestMap right;
  RectifiedCameraInfo info;
  RectifyStatus status;
};

// A table holds the factor of the inner edge of each of its rings.
constexpr double kTableTolerance = 0.04;

TEST(RectifyMaps, TurnTheRightCameraAndKeepTheLeftOne) {
  CalibrationBlock block = ModuleCalibration();
  const Intrinsics left = block.left.intrinsics;
  const Intrinsics right = block.right.intrinsics;
  // The same view serves both cameras: a map width of 400 against 4000 scales the left intrinsics
  // by 0.1.
  const Intrinsics view = left * 0.1f;

  const Build poly(Pipeline::kPoly, block);
  ASSERT_EQ(poly.status, RectifyStatus::kSuccess);
  // An empty rotation vector means that the left camera is not turned.
  EXPECT_LT(WorstError(poly.left, view, {}, left, PolynomialLens(block.left.radial)), 0.003);
  EXPECT_LT(WorstError(poly.right, view, block.rotation, right, PolynomialLens(block.right.radial)),
            0.003);

  DistortionCurve offCentre = kBarrelCurve;
  // Entry 0 must be ignored: the expected lens still uses kBarrelCurve, which starts at 0. If the
  // 50 percent were used, the first tenth around the centre would be far off.
  offCentre[0] = 50;
  const Build curve(Pipeline::kCurve, block, {400, 300}, {&offCentre, &kWavyCurve});
  ASSERT_EQ(curve.status, RectifyStatus::kSuccess);
  EXPECT_LT(WorstError(curve.left, view, {}, left, CurveLens(kBarrelCurve, left)), kTableTolerance);
  EXPECT_LT(WorstError(curve.right, view, block.rotation, right, CurveLens(kWavyCurve, right)),
            kTableTolerance);
}

TEST(RectifyMaps, CropByHalfPixelsAndDescribeTheLeftCamera) {
  CalibrationBlock block = ModuleCalibration();
  // Stands for a width of 4001 with a remainder of 0.25. The height below is 2997 with a remainder
  // of -0.5.
  block.left.packedWidth = 400100.25f;
  block.left.packedHeight = 299699.5f;
  const Build build(Pipeline::kPoly, block, {500, 3});
  ASSERT_EQ(build.status, RectifyStatus::kSuccess);

  // Half of 4000 - 4001 moves cx to 2009.5, and half of 3000 - 2997 moves cy to 1491.5. Unlike in
  // ROVINTE_AdjustCalibrationBlock, the halves are kept. The scale is 500 / 4000, from the width
  // alone.
  const Intrinsics c = Intrinsics{3100, 3090, 2009.5f, 1491.5f} * 0.125f;
  // Compiles only while the info is exactly 26 words long, so a new field has to be added here
  // too.
  const auto words = std::bit_cast<std::array<float, 26>>(build.info);
  // In order: the scaled intrinsics and a zero, twice over, the radial terms, the two remainders
  // of the packed sizes, and the rotation. The last two words are the size, compared below.
  EXPECT_TRUE(std::ranges::equal(
      std::span(words).first(24),
      std::array<float, 24>{c.fx,  c.fy,  c.cx,  c.cy, 0, c.fx, c.fy, c.cx, c.cy, 0, 0.06f, -0.11f,
                            0.04f, 0.25f, -0.5f, 1,    0, 0,    0,    1,    0,    0, 0,     1}));
  EXPECT_EQ(build.info.size, (Size{500, 3}));
}

TEST(RectifyMaps, CurvesMaySupplyOnlyTheRim) {
  const CalibrationBlock block = ModuleCalibration();
  const auto sampled = [](const CameraCalibration& camera, double halfDiagonal) {
    DistortionCurve curve;
    for (int i = 0; i <= 10; ++i) {
      // Distance from the centre at i tenths of the half diagonal, divided by the focal length
      // because the polynomial takes points at depth 1. The half diagonals are those of
      // kFullSizes: 2500 and 2040 pixels.
      const double radius = i * halfDiagonal / 10 / camera.intrinsics.fx;
      curve[i] = static_cast<float>(100 * (PolynomialLens(camera.radial)(radius, 0) - 1));
    }
    return curve;
  };
  DistortionCurve left = sampled(block.left, 2500);
  // The left lens follows its polynomial up to entry 8, takes the mean at 9 and the curve at 10.
  // The right lens changes over one entry earlier.
  left[9] = (left[9] + kBarrelCurve[9]) / 2;
  left[10] = kBarrelCurve[10];
  DistortionCurve right = sampled(block.right, 2040);
  right[8] = (right[8] + kWavyCurve[8]) / 2;
  right[9] = kWavyCurve[9];
  right[10] = kWavyCurve[10];

  // The false asks for this splicing. The expected build gets complete curves, already spliced by
  // hand.
  const Build spliced(Pipeline::kCurve, block, {40, 30}, {&kBarrelCurve, &kWavyCurve, false});
  const Build expected(Pipeline::kCurve, block, {40, 30}, {&left, &right});
  // Row 1 crosses both parts of the left lens: column 0 lies at about 9.8 tenths of the field
  // height, column 20 at about 5.6.
  for (int i = 0; i < 30; ++i) {
    EXPECT_NEAR(spliced.left.x(i, 1), expected.left.x(i, 1), 0.002);
    EXPECT_NEAR(spliced.right.x(i, 1), expected.right.x(i, 1), 0.002);
  }
}

// The rectified position that the map sends to `target`, by Newton's method.
Position Locate(const RectifyMap& map, Position target) {
  Position p = {map.size().width / 2.0, map.size().height / 2.0};
  for (int step = 0; step < 8; ++step) {
    // Stops one short of the last column so that u + 1 exists. A target outside the map is reached
    // by extending the outermost cell.
    const int u = std::clamp(static_cast<int>(p.x), 0, map.size().width - 2);
    const int v = std::clamp(static_cast<int>(p.y), 0, map.size().height - 2);
    const double xu = map.x(u + 1, v) - map.x(u, v), xv = map.x(u, v + 1) - map.x(u, v);
    const double yu = map.y(u + 1, v) - map.y(u, v), yv = map.y(u, v + 1) - map.y(u, v);
    const double dx = target.x - map.x(u, v), dy = target.y - map.y(u, v);
    // Must not be 0, so the map may not fold or be constant around the target.
    const double determinant = xu * yv - xv * yu;
    // The step starts from the whole pixel (u, v) at which map and differences were read, not from
    // p. Where the map is linear, one step arrives.
    p = {u + (yv * dx - xv * dy) / determinant, v + (xu * dy - yu * dx) / determinant};
  }
  return p;
}

void ExpectEpipolarLinesAligned(Pipeline pipeline, const CalibrationBlock& block) {
  const Build build(pipeline, block);
  ASSERT_EQ(build.status, RectifyStatus::kSuccess);
  const auto locate = [&](const TestMap& map, const Vector3& point, const CameraCalibration& camera,
                          const DistortionCurve& curve) {
    const Lens lens = pipeline == Pipeline::kPosePoly ? PolynomialLens(camera.radial)
                                                      : CurveLens(curve, camera.intrinsics);
    return Locate(map, Seen(point, camera.intrinsics, lens));
  };

  // A tie counts as vertical, as with the translation {9, 9, 0}. This has to agree with the choice
  // that the pipelines make.
  const bool vertical = std::abs(block.translation[1]) >= std::abs(block.translation[0]);
  for (const Vector3& point :
       {Vector3{0, 0, 150}, {-90, 60, 300}, {400, 300, 1000}, {50, -55, 200}}) {
    // Takes the point from left to right camera coordinates: rotation first, then translation.
    Vector3 fromRight = Turned(point, block.rotation);
    for (int i = 0; i < 3; ++i) fromRight[i] += block.translation[i];
    const Position left = locate(build.left, point, block.left, kBarrelCurve);
    const Position right = locate(build.right, fromRight, block.right, kWavyCurve);
    // With a vertical baseline the matching points share a column, otherwise a row.
    EXPECT_NEAR(vertical ? left.x - right.x : left.y - right.y, 0, 0.02);
    // The points must still differ along the baseline, or two collapsed maps would pass. The
    // farthest point has the least shift: 310 * 12 / 1000 = 3.72 pixels.
    EXPECT_GT(std::hypot(left.x - right.x, left.y - right.y), 3);
  }
}

TEST(PoseMaps, PutAScenePointOnOneRowOrColumn) {
  const Vector3f turned = ModuleCalibration().rotation;
  // Covers both axes, baselines pointing either way, turned cameras with a slanted baseline, and
  // the tie between the axes.
  const std::pair<Vector3f, Vector3f> poses[] = {{{}, {-12, 0, 0}},           {{}, {0, 12, 0}},
                                                 {turned, {-12, 0.6f, 0.3f}}, {turned, {12, -2, 0}},
                                                 {turned, {0.5f, -12, 0.4f}}, {{}, {9, 9, 0}}};
  for (const auto& [rotation, translation] : poses) {
    SCOPED_TRACE(testing::PrintToString(translation));
    CalibrationBlock block = ModuleCalibration();
    block.rotation = rotation;
    block.translation = translation;
    ExpectEpipolarLinesAligned(Pipeline::kPosePoly, block);
    ExpectEpipolarLinesAligned(Pipeline::kPoseCurve, block);
  }
}

TEST(PoseMaps, SnapTheBaselineAndTakeTheCentreOfTheLongerLens) {
  CalibrationBlock block = {.left = {.intrinsics = {3000, 3000, 2100, 1400}},
                            .right = {.intrinsics = {2000, 3100, 1600, 1200}}};
  // Offsets of 0.04 beside a main component of 1 are dropped, which leaves nothing to turn. A zero
  // baseline has no direction and must give the identity as well.
  for (const Vector3f& translation : {Vector3f{1, 0.04f, -0.04f}, {0.04f, -1, 0.04f}, {}}) {
    block.translation = translation;
    EXPECT_EQ(Build(Pipeline::kPosePoly, block, {4, 3}).info.rotation, Identity3<float>());
  }

  const auto rectified = [&] {
    // A map 4 wide for an image 4000 wide scales by 0.001, which the factor of 1000 undoes. The
    // translation is still the zero one that the loop ended with.
    const Intrinsics scaled = Build(Pipeline::kPosePoly, block, {4, 3}).info.rectified;
    return std::bit_cast<std::array<float, 4>>(scaled * 1000);
  };
  // Each focal length is the larger of the two. The left camera lends its centre, and since fy
  // grows from 3000 to 3100, the distance of cy from the middle row 1499.5 grows by 31 / 30.
  EXPECT_TRUE(AllNear(rectified(), {3000, 3100, 2100, 1499.5f - 99.5f * 31 / 30}, 0.01));
  block.right.intrinsics.fx = 3000;
  // Now the right camera lends its centre, unchanged because its own focal lengths are the ones in
  // use.
  EXPECT_TRUE(AllNear(rectified(), {3000, 3100, 1600, 1200}, 0.01));
}

TEST(RectifyMaps, RefuseAMissingOrExtremeCurve) {
  DistortionCurve curve = {};
  for (const Pipeline pipeline : {Pipeline::kCurve, Pipeline::kPoseCurve}) {
    // At -100 percent the factor is exactly 0, which is still allowed. Anything lower would turn
    // the image over at the rim.
    for (const float rim : {-100.0f, -100.5f, NAN}) {
      curve[10] = rim;
      const Build build(pipeline, ModuleCalibration(), {8, 6}, {&kWavyCurve, &curve});
      EXPECT_EQ(build.status, rim == -100 ? RectifyStatus::kSuccess : RectifyStatus::kBadCurve);
      // The bad curve belongs to the right lens, yet the left map must be untouched too: both
      // curves are judged before the first write.
      EXPECT_EQ(build.IsUntouched(), rim != -100);
    }
    EXPECT_EQ(Build(pipeline, ModuleCalibration(), {8, 6}, {nullptr, &kWavyCurve}).status,
              RectifyStatus::kBadCurve);
  }
}

TEST(RectifyMaps, RefuseACalibrationWithoutAView) {
  CalibrationBlock sideways = ModuleCalibration();
  // About 137 degrees about the y axis, so the camera looks backwards and the view lies behind it.
  sideways.rotation = {0, 2.4f, 0};
  for (const Pipeline pipeline : kPipelines) {
    EXPECT_EQ(Build(pipeline, {}, {8, 6}).status, RectifyStatus::kBadCalibration);
    EXPECT_EQ(Build(pipeline, sideways, {8, 6}).status, RectifyStatus::kBadCalibration);
    // Full sizes of 0 leave nothing to derive the scale from.
    EXPECT_EQ(Build(pipeline, ModuleCalibration(), {8, 6}, kCurves, {}).status,
              RectifyStatus::kBadCalibration);
  }
}

TEST(RectifyMaps, AreFiniteOrUntouchedWhateverAWordHolds) {
  const PretendedProcessors processors(1, 1);
  for (const Pipeline pipeline : kPipelines) {
    // The block is 32 words long, of which the first 29 are replaced one at a time.
    for (int word = 0; word < 29; ++word) {
      for (const float value : {0.0f, -9e5f, 3e38f, NAN}) {
        auto words = std::bit_cast<std::array<float, 32>>(ModuleCalibration());
        words[word] = value;
        testing::internal::CaptureStderr();  // The decomposition complains of not-a-number.
        const Build build(pipeline, std::bit_cast<CalibrationBlock>(words), {5, 4});
        testing::internal::GetCapturedStderr();

        // One sum is enough to test four values: a not-a-number or an infinity in any of them
        // makes it non-finite.
        const float sum =
            build.left.x(0, 0) + build.left.y(4, 3) + build.right.x(0, 0) + build.right.y(4, 3);
        // The only other outcome allowed is kBadCalibration with both maps unwritten, so a status
        // of success vouches for finite values.
        EXPECT_TRUE(build.status == RectifyStatus::kSuccess
                        ? std::isfinite(sum)
                        : build.status == RectifyStatus::kBadCalibration && build.IsUntouched())
            << "word " << word << " = " << value;
      }
    }
  }
}

TEST(RectifyMaps, ReportEveryShortage) {
  for (const Pipeline pipeline : {Pipeline::kPoly, Pipeline::kCurve}) {
    // A thread that cannot be started must be reported in the same way as memory that cannot be
    // had.
    for (const Resource resource : {Resource::kMemory, Resource::kThreads}) {
      ForEachShortage(resource, [&](Shortage& shortage) {
        const RectifyStatus status = Build(pipeline, ModuleCalibration(), {8, 6}).status;
        EXPECT_EQ(status,
                  shortage.struck() ? RectifyStatus::kNoResources : RectifyStatus::kSuccess);
      });
    }
  }
}

TEST(RectifyHomographies, UndoTheMapsOfEqualCameras) {
  const Size size = {64, 48};
  // Without radial terms and with equal cameras, a map is a plain homography, so a matrix can undo
  // it exactly.
  const CameraCalibration camera = {.intrinsics = {60, 62, 31, 25}};
  CalibrationBlock block = {camera, camera, ModuleCalibration().rotation};
  const Build build(Pipeline::kPoly, block, size, kCurves, {size, size});
  const auto [left, right] = ROVINTE_ComputeRectifyHomographies(size, block);
  EXPECT_TRUE(AllNear(left, Identity3<float>(), 1e-5));
  for (const auto [u, v] : {Point{0, 0}, {63, 5}, {20, 47}}) {
    // The homography leads from camera pixels to rectified ones, against the direction of the map.
    // Dividing by the third component gives the pixel (u, v) back.
    const Vector3f back = Transform3(right, {build.right.x(u, v), build.right.y(u, v), 1});
    EXPECT_TRUE(AllNear(Scale3(back, 1 / back[2]), {1.0f * u, 1.0f * v, 1}, 1e-3));
  }
}

TEST(RectifyHomographies, RemoveSkewShareTheCentreAndCropTheBlock) {
  CalibrationBlock block = {.left = {{100, 50, 32, 20}, 5, {}, 6400, 4800},
                            .right = {{80, 90, 40, 30}, 0, {}, 6900, 4800}};
  const auto [left, right] = ROVINTE_ComputeRectifyHomographies({64, 48}, block);
  // Row 1 takes off skew / fy = 5 / 50 = 0.1 per row, counted from cy = 20, which gives the 2.
  EXPECT_TRUE(AllNear(left, {1, -0.1f, 2, 0, 1, 0, 0, 0, 1}, 1e-5));
  // The crop from 69 to 64 columns moves cx from 40 to 37.5. The shifts to the left centre are
  // then 32 - 37.5 and 20 - 30, while the focal lengths stay apart.
  EXPECT_TRUE(AllNear(right, {1, 0, -5.5f, 0, 1, -10, 0, 0, 1}, 1e-5));
  // The crop is written back to the caller's block, so a second use of it starts from the moved
  // centre.
  EXPECT_EQ(block.right.intrinsics.cx, 37.5f);
}

}  // namespace
}  // namespace luvolens::test
