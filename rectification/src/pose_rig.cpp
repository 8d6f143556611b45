/*
 * Rectifies a pair by sharing the rotation between both cameras, half each, and then laying the
 * baseline on an image axis. The calibration is cropped first, as the later steps use its
 * intrinsics. Both views end with the same intrinsics: the larger focal lengths, and a principal
 * point that centres one camera's undistorted corners.
 */
#include "rectification/src/pose_rig.h"

#include <algorithm>
#include <cmath>

#include "rectification/rotation.h"
#include "rectification/src/projection.h"

namespace luvolens {
namespace {

constexpr double kSnapDistance = 0.05;  // In the units of the translation.

// A baseline that all but lies on an image axis is put on it.
Vector3f SnapToAxis(const Vector3f& t) {
  const auto isSlight = [](float component) { return std::abs(component) <= kSnapDistance; };
  // This test comes first, so a baseline that is slight in all three components keeps its y.
  if (isSlight(t[0]) && isSlight(t[2])) return {0, t[1], 0};
  if (isSlight(t[1]) && isSlight(t[2])) return {t[0], 0, 0};
  return t;
}

// The shortest turn that lays the baseline on the nearer image axis.
Matrix3f AlignBaseline(const Vector3f& t) {
  const int nearer = std::abs(t[0]) > std::abs(t[1]) ? 0 : 1;
  Vector3f target = {};
  target[nearer] = t[nearer] < 0 ? -1 : 1;
  const Vector3f normal = Cross3(t, target);
  // Without a normal there is no axis to turn about: the baseline is on its target already, or is
  // zero.
  if (Length3(normal) == 0) return Identity3<float>();

  const Vector3 wide = {t[0], t[1], t[2]};
  const float length = std::sqrt(static_cast<float>(Dot3(wide, wide)));
  // Rounding could lift the quotient just above 1, where acos gives not-a-number. For t = (4, 3,
  // 0) the cosine is 0.8, a turn of about 37 degrees.
  const double cosine = std::min(std::abs(t[nearer]) / length, 1.0f);
  return ROVINTE_RotVecToMat(Scale3(Normalize3(normal), static_cast<float>(std::acos(cosine))));
}

// The view's intrinsics, with the principal point that centres the corners of the camera's image.
Intrinsics CentreOnCorners(const RigCamera& camera) {
  const CameraCalibration& calibration = camera.calibration;
  const LensModel lens = {calibration.intrinsics, calibration.radial, calibration.tangential(),
                          calibration.skew};
  const int right = camera.imageSize.width - 1;
  const int bottom = camera.imageSize.height - 1;
  const std::array corners = {UndistortPixel({0, 0}, lens), UndistortPixel({right, 0}, lens),
                              UndistortPixel({right, bottom}, lens),
                              UndistortPixel({0, bottom}, lens)};

  // The corners are projected with a principal point of 0, so their mean shows directly how far
  // off centre they fall.
  const Intrinsics uncentred = {.fx = camera.view.intrinsics.fx, .fy = camera.view.intrinsics.fy};
  std::array<ImagePoint, 4> seen;
  ROVINTE_ProjectPoints(corners, {.rvec = ROVINTE_MatToRotVec(camera.view.rotation)}, {uncentred},
                        seen);
  const auto centre = [&](int axis, int lastPixel) {
    const float sum = seen[0][axis] + seen[1][axis] + seen[2][axis] + seen[3][axis];
    // An image 1280 wide whose corners average 10 in x gets 639.5 - 10 = 629.5.
    return static_cast<float>(lastPixel * 0.5 - sum * 0.25);
  };
  return {uncentred.fx, uncentred.fy, centre(0, right), centre(1, bottom)};
}

}  // namespace

Rig PoseRig(CalibrationBlock block, StereoPair<Size> imageSizes) {
  CropCalibration(block, imageSizes);
  const Matrix3f halfway = ROVINTE_RotVecToMat(Scale3(block.rotation, -0.5f));
  // The translation is turned by the same half rotation as the right view, so the alignment is
  // found in the frame that both views share.
  const Matrix3f alignment = AlignBaseline(Transform3(halfway, SnapToAxis(block.translation)));

  const Intrinsics& left = block.left.intrinsics;
  const Intrinsics& right = block.right.intrinsics;
  const Intrinsics longer = {.fx = std::max(left.fx, right.fx), .fy = std::max(left.fy, right.fy)};
  Rig rig = {{block.left, imageSizes.left, {Multiply3(alignment, Transpose3(halfway)), longer}},
             {block.right, imageSizes.right, {Multiply3(alignment, halfway), longer}}};
  // The camera with the longer fx sets the centre for both; on a tie it is the right one.
  rig.left.view.intrinsics = rig.right.view.intrinsics =
      CentreOnCorners(left.fx > right.fx ? rig.left : rig.right);
  return rig;
}

}  // namespace luvolens
