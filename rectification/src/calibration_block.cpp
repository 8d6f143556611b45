/*
 * Fits a calibration to cropped and resized frames and applies tilt offsets to it. It works on a
 * copy: both cameras are cropped and scaled, then the offsets are added to the tilt angles.
 */
#include "rectification/calibration_block.h"

#include <algorithm>
#include <cmath>

#include "rectification/rotation.h"

namespace luvolens {
namespace {

constexpr double kSmallestTiltOffset = 1e-7;  // Degrees.

void AdjustCamera(CameraCalibration& camera, FrameScale frame, bool hasSizes) {
  if (hasSizes) {
    // A crop takes whole pixels.
    camera.intrinsics.cx -= (int64_t{camera.size().width} - frame.fullSize.width) / 2;
    camera.intrinsics.cy -= (int64_t{camera.size().height} - frame.fullSize.height) / 2;
  }
  // Scaling follows the crop, because the crop is counted in unscaled pixels. From 1920 to 1600
  // columns, cx first falls by 160.
  camera.intrinsics = camera.intrinsics * frame.scale;

  const TangentialTerms tangential = camera.tangential();
  camera.packedWidth = tangential.p1;
  camera.packedHeight = tangential.p2;
}

}  // namespace

CalibrationBlock ROVINTE_AdjustCalibrationBlock(const CalibrationBlock& block, FrameScale left,
                                                FrameScale right, const Vector3f& tiltOffsets) {
  CalibrationBlock adjusted = block;
  AdjustCamera(adjusted.left, left, block.HasSizes());
  AdjustCamera(adjusted.right, right, block.HasSizes());

  const auto counts = [](float offset) { return std::abs(offset) > kSmallestTiltOffset; };
  // With no offset that counts, the stored rotation is kept as it is, instead of being rebuilt
  // from the angles.
  if (std::ranges::any_of(tiltOffsets, counts)) {
    for (int i = 0; i < 3; ++i) adjusted.tiltAngles[i] += tiltOffsets[i];
    adjusted.rotation = ROVINTE_TiltAnglesToRotVec(adjusted.tiltAngles);
  }
  return adjusted;
}

}  // namespace luvolens
