/*
 * Pins down how a calibration block is fitted to new image sizes: the crop shifts the principal
 * point first, the scale follows, and what a packed size holds beyond whole hundreds survives
 * both.
 */
#include "rectification/calibration_block.h"

#include "cameras.h"

namespace luvolens::test {
namespace {

TEST(CalibrationBlock, IsCroppedByWholePixelsAndThenScaled) {
  CalibrationBlock block = ModuleCalibration();
  block.left.packedWidth = 400000.25f;
  block.left.packedHeight = 299999.5f;
  block.right.packedWidth = 326400;
  block.right.packedHeight = 244800;
  block.right.skew = 3;

  const CalibrationBlock adjusted =
      ROVINTE_AdjustCalibrationBlock(block, {{4003, 2999}, 1}, {{3200, 1800}, 0.5f}, {});
  // The left width is 4000, so half of the 3 extra columns moves cx by 1, and half of the missing
  // row moves cy by 0. On the right, cx becomes (1620 - 32) * 0.5 = 794.
  EXPECT_EQ(adjusted.left.intrinsics, (Intrinsics{3100, 3090, 2011, 1490}));
  EXPECT_EQ(adjusted.right.intrinsics, (Intrinsics{1280, 1285, 794, 455.5f}));
  EXPECT_EQ(adjusted.left.packedWidth, 0.25f);
  EXPECT_EQ(adjusted.left.packedHeight, -0.5f);
  EXPECT_EQ(adjusted.right.skew, 3);
}

TEST(CalibrationBlock, IsNotCroppedWithoutALeftWidth) {
  CalibrationBlock block = ModuleCalibration();
  // Rounds to a left width of 0, which turns off the crop of the right camera too, although that
  // one has a width of 3264.
  block.left.packedWidth = 0.001f;
  block.right.packedWidth = 326400.5f;
  const CalibrationBlock adjusted =
      ROVINTE_AdjustCalibrationBlock(block, {{640, 480}, 1}, {{640, 480}, 1}, {});
  EXPECT_EQ(adjusted.right.intrinsics, block.right.intrinsics);
  EXPECT_EQ(adjusted.left.packedWidth, 0.001f);
  EXPECT_EQ(adjusted.right.packedWidth, 0.5f);
}

TEST(CalibrationBlock, ATiltOffsetReplacesTheRotation) {
  CalibrationBlock block = ModuleCalibration();
  block.tiltAngles = {0, 0, 0.5f};
  // An offset of 1e-8 counts as none. With 1.5, the sum of 0.5 + 1.5 = 2 degrees is negated and
  // becomes the whole rotation.
  EXPECT_EQ(ROVINTE_AdjustCalibrationBlock(block, {}, {}, {0, 0, 1e-8f}).rotation, block.rotation);
  EXPECT_TRUE(AllNear(ROVINTE_AdjustCalibrationBlock(block, {}, {}, {0, 0, 1.5f}).rotation,
                      {0, 0, -0.0349066f}, 1e-5));
}

}  // namespace
}  // namespace luvolens::test
