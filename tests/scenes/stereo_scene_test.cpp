/*
 * Renders synthetic stereo scenes and checks where known points land in the auxiliary picture,
 * first from disparity alone and then through a calibrated lens. A last test sends a picture
 * through camera frame formats and back.
 */
#include "scenes/stereo_scene.h"

#include <cmath>

#include <gtest/gtest.h>

#include "support/images.h"

namespace luvolens::scenes {
namespace {

int Difference(Rgb a, Rgb b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// At 400 pixels every disparity is a whole number.
TEST(StereoScene, PointsMoveAwayFromTheAuxiliaryCameraByTheirDisparity) {
  const struct {
    int degrees;
    Pixel away;
  } kSides[] = {{0, {1, 0}}, {90, {0, -1}}, {180, {-1, 0}}, {270, {0, 1}}};

  // The shift of the auxiliary camera adds to the disparity: at 90 degrees the subject moves by
  // (-2, -14 + 1).
  StereoScene scene = {.width = 400, .height = 160, .pan = {5, 3}, .auxShift = {-2, 1}};
  const Picture main = scene.Render(Camera::kMain);
  for (const auto& [degrees, away] : kSides) {
    scene.degrees = degrees;
    const Picture aux = scene.Render(Camera::kAux);
    for (const auto& [at, disparity] : {std::pair{scene.subject(), 14}, {scene.background(), 3}}) {
      EXPECT_EQ(scene.DisparityAt(at.x, at.y), disparity);
      EXPECT_EQ(aux(at.x + away.x * disparity - 2, at.y + away.y * disparity + 1), main(at.x, at.y))
          << degrees;
    }
  }
}

TEST(StereoScene, ACalibratedCameraTurnsAndThenDistorts) {
  // Without a baseline there is no disparity, so only the turn and the lens can move a point.
  StereoScene scene = {.width = 400, .height = 300, .baseline = 0};
  const Picture ideal = scene.Render(Camera::kMain);

  LensCurve curve;
  curve.fill(10);
  const Lens lens = {800, 600, 640, 640, 400, 300, curve};
  scene.calibration = {lens, lens, {0, 0, std::acos(0.0f)}};
  const Picture aux = scene.Render(Camera::kAux);

  // A quarter turn takes x to y; the lens then adds a tenth to the radius.
  for (const int radius : {-120, -50, 30, 110}) {
    // Radius 110 along x is found at 121 along y. The radii are multiples of ten, so the integer
    // division is exact.
    EXPECT_LE(Difference(aux(200, 150 + radius * 11 / 10), ideal(200 + radius, 150)), 1) << radius;
  }
}

TEST(Picture, SurvivesEveryColourFormatAtOddSizesWithPaddedRows) {
  Picture picture{7, 5};
  // One flat colour hides the loss of chroma resolution and leaves just the rounding of the
  // conversion.
  std::ranges::fill(picture.pixels, Rgb{200, 90, 30});
  for (const uint32_t format : {FMT_NV12, FMT_NV21, FMT_YUV420P}) {
    const test::TestImage frame({7, 5}, format, 3);
    WriteFrame(picture, frame);
    // The first chroma byte is V in NV21 and U in the other two formats.
    EXPECT_EQ(frame.plane[1][0] > 128, format == FMT_NV21) << "Orange has much V and little U.";
    for (const Rgb pixel : ReadFrame(frame).pixels) EXPECT_LE(Difference(pixel, picture(0, 0)), 2);
  }
}

}  // namespace
}  // namespace luvolens::scenes
