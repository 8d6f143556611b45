/*
 * Prepares a pair of cameras for rectification and builds their maps. ParallelRig crops the
 * calibration and sets up the views, WithCurves may replace the lens polynomials with sampled
 * curves, and ScaleToOutput fits the views to the output. Only the views are scaled; the
 * calibrations keep describing the source images. YieldsMap and BuildCameraMap depend on the final
 * view, so they belong after the scaling, and both need the same map size for the check to hold
 * for the build.
 */
#include "rectification/src/rig.h"

#include <algorithm>
#include <cmath>

#include "common/arithmetic.h"
#include "rectification/rotation.h"
#include "rectification/src/curve_model.h"

namespace luvolens {
namespace {

constexpr float kMaxRimPercent = 100;

// The first point at which a given curve has a say, when it only supplies the rim.
constexpr int kLeftRimStart = 9;
constexpr int kRightRimStart = 8;

// Within these limits, and within an extent, no step towards a map value overflows.
constexpr float kMinFocalLength = 1;
constexpr float kMaxMagnitude = 1e6f;

void CropCamera(CameraCalibration& camera, Size imageSize) {
  const auto crop = [](float& centre, int64_t calibratedSide, int64_t side) {
    // Half of what is cut off lies before the new origin: from 4000 to 3000 columns, a centre of
    // 2010 becomes 1510. Dividing by 2.0 keeps the half pixel of an odd difference.
    centre = static_cast<float>(centre - (calibratedSide - side) / 2.0);
  };
  crop(camera.intrinsics.cx, camera.size().width, imageSize.width);
  crop(camera.intrinsics.cy, camera.size().height, imageSize.height);
}

// The camera's polynomial, which meets the given curve halfway at `rimStart` and then yields to it.
DistortionCurve SpliceRim(const RigCamera& camera, const DistortionCurve& given, int rimStart) {
  DistortionCurve curve = ROVINTE_CurveFromPolynomial(
      camera.imageSize, camera.calibration.intrinsics.fx, camera.calibration.radial);
  // Averaging softens the step between the two curves: 2 from the polynomial and 3 from the given
  // curve make 2.5. Points before this one stay purely polynomial.
  curve[rimStart] = (curve[rimStart] + given[rimStart]) / 2;
  std::copy(given.begin() + rimStart + 1, given.end(), curve.begin() + rimStart + 1);
  return curve;
}

DistortionCurve WithUndistortedCentre(DistortionCurve curve) {
  curve[0] = 0;
  return curve;
}

template <size_t kCount>
bool AreModerate(const std::array<float, kCount>& values) {
  // A NaN fails the comparison, so this rejects it along with infinities.
  return std::ranges::all_of(values, [](float value) { return std::abs(value) <= kMaxMagnitude; });
}

std::optional<int32_t> ExtentOf(const RigCamera& camera, Size mapSize) {
  return ROVINTE_RadialLutExtent(camera.view.Inverse(), mapSize, camera.calibration.intrinsics);
}

}  // namespace

// Must run once per block: the packed sizes stay, so a second call would shift the centres again.
// ParallelRig already calls it on its own copy.
void CropCalibration(CalibrationBlock& block, StereoPair<Size> imageSizes) {
  if (!block.HasSizes()) return;
  CropCamera(block.left, imageSizes.left);
  CropCamera(block.right, imageSizes.right);
}

Rig ParallelRig(CalibrationBlock block, StereoPair<Size> imageSizes) {
  CropCalibration(block, imageSizes);
  // Negating a rotation vector keeps the axis and reverses the angle, which gives the inverse
  // rotation.
  const Matrix3f turnBack = ROVINTE_RotVecToMat(Scale3(block.rotation, -1.0f));
  return {{block.left, imageSizes.left, {Identity3<float>(), block.left.intrinsics}},
          {block.right, imageSizes.right, {turnBack, block.left.intrinsics}}};
}

bool AreUsable(const LensCurves& curves) {
  const auto isUsable = [](const DistortionCurve* curve) {
    // A NaN at the rim fails too. The other points are not looked at here; YieldsMap bounds them.
    return curve != nullptr && std::abs(curve->back()) <= kMaxRimPercent;
  };
  return isUsable(curves.left) && isUsable(curves.right);
}

// Dereferences both pointers, hence the need for AreUsable first.
Rig WithCurves(Rig rig, const LensCurves& curves) {
  if (curves.useAsGiven) {
    rig.left.curve = WithUndistortedCentre(*curves.left);
    rig.right.curve = WithUndistortedCentre(*curves.right);
  } else {
    rig.left.curve = SpliceRim(rig.left, *curves.left, kLeftRimStart);
    rig.right.curve = SpliceRim(rig.right, *curves.right, kRightRimStart);
  }
  return rig;
}

RectifiedCameraInfo ScaleToOutput(Rig& rig, Size outputSize) {
  // Only the width sets the scale: 4000 columns to 1000 give 0.25, and a focal length of 3000
  // becomes 750. It is applied to the current view, so a second call would scale again.
  const float scale = static_cast<float>(outputSize.width) / rig.left.imageSize.width;
  rig.left.view.intrinsics = rig.right.view.intrinsics = rig.left.view.intrinsics * scale;

  const CameraCalibration& left = rig.left.calibration;
  return {.left = left.intrinsics * scale,
          .rectified = rig.left.view.intrinsics,
          .radial = left.radial,
          .tangential = left.tangential(),
          .rotation = rig.left.view.rotation,
          .size = outputSize};
}

// The order matters: the projection must prove invertible before ExtentOf takes the inverse of the
// view. Only the lens model that BuildCameraMap will use is checked, curve or polynomial.
bool YieldsMap(const RigCamera& camera, Size mapSize) {
  const auto [fx, fy, cx, cy] = camera.calibration.intrinsics;
  const auto [k1, k2, k3] = camera.calibration.radial;
  return fx >= kMinFocalLength && fy >= kMinFocalLength &&
         AreModerate(std::array{fx, fy, cx, cy}) &&
         (camera.curve ? AreModerate(*camera.curve) : AreModerate(std::array{k1, k2, k3})) &&
         IsInvertible3(camera.view.Projection()) && ExtentOf(camera, mapSize).has_value();
}

RectifyStatus BuildCameraMap(const RigCamera& camera, const RectifyMap& map) {
  const Intrinsics& intrinsics = camera.calibration.intrinsics;
  if (!camera.curve) {
    return ROVINTE_BuildUndistortRectifyMap(intrinsics, camera.calibration.radial, camera.view,
                                            map);
  }

  const std::optional<int32_t> extent = ExtentOf(camera, map.size());
  // Returns before anything is written to the map, as does a failed table below.
  if (!extent) return RectifyStatus::kBadCalibration;
  RadialLut table;
  const RectifyStatus status = BuildRadialLut(*camera.curve, intrinsics, *extent, table);
  if (status != RectifyStatus::kSuccess) return status;
  return ROVINTE_BuildUndistortRectifyMapLut(intrinsics, table.span(), camera.view.Inverse(), map);
}

}  // namespace luvolens
