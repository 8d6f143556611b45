/*
 * Builds maps for a stereo pair without touching images. The paired builders choose a parallel or
 * a pose rig, add lens curves where given, and leave the rest to BuildMaps, which checks both
 * cameras before it fills either map. Two functions stand apart: one builds a single map from a
 * RectifiedCameraInfo, the other describes the rectification as a homography per camera.
 */
#include "rectification/maps.h"

#include "rectification/src/pose_rig.h"
#include "rectification/src/rig.h"

namespace luvolens {
namespace {

RectifyStatus BuildMaps(Rig rig, const StereoMaps& maps, RectifiedCameraInfo& info) {
  // The left map's size serves both cameras, in the scaling and in the checks, so the two maps are
  // expected to be equally large.
  const Size size = maps.left.size();
  const RectifiedCameraInfo description = ScaleToOutput(rig, size);
  if (!YieldsMap(rig.left, size) || !YieldsMap(rig.right, size))
    return RectifyStatus::kBadCalibration;

  RectifyStatus status = BuildCameraMap(rig.left, maps.left);
  if (status == RectifyStatus::kSuccess) status = BuildCameraMap(rig.right, maps.right);
  // `info` is assigned on success alone. If the right camera fails, the left map has already been
  // filled.
  if (status == RectifyStatus::kSuccess) info = description;
  return status;
}

Matrix3f HomographyOf(const RigCamera& camera) {
  const Intrinsics& own = camera.calibration.intrinsics;
  RectifiedView view = camera.view;
  // The view's principal point and rotation stay, but the camera's own focal lengths replace those
  // of the view.
  view.intrinsics.fx = own.fx;
  view.intrinsics.fy = own.fy;
  // The inverse takes the camera's pixels back to rays, skew included, and the view's projection
  // takes the rays to its own pixels.
  return Multiply3(view.Projection(), Inverse3(own.ToMatrix(camera.calibration.skew)));
}

}  // namespace

RectifyStatus ROVINTE_BuildRectifyMapsPoly(StereoPair<Size> imageSizes, const StereoMaps& maps,
                                           const CalibrationBlock& block,
                                           RectifiedCameraInfo& info) {
  return BuildMaps(ParallelRig(block, imageSizes), maps, info);
}

RectifyStatus ROVINTE_BuildRectifyMapsCurve(StereoPair<Size> imageSizes, const StereoMaps& maps,
                                            const CalibrationBlock& block,
                                            RectifiedCameraInfo& info, const LensCurves& curves) {
  if (!AreUsable(curves)) return RectifyStatus::kBadCurve;
  return BuildMaps(WithCurves(ParallelRig(block, imageSizes), curves), maps, info);
}

RectifyStatus ROVINTE_BuildRectifyMapsPosePoly(StereoPair<Size> imageSizes, const StereoMaps& maps,
                                               const CalibrationBlock& block,
                                               RectifiedCameraInfo& info) {
  return BuildMaps(PoseRig(block, imageSizes), maps, info);
}

RectifyStatus ROVINTE_BuildRectifyMapsPoseCurve(StereoPair<Size> imageSizes, const StereoMaps& maps,
                                                const CalibrationBlock& block,
                                                RectifiedCameraInfo& info,
                                                const LensCurves& curves) {
  if (!AreUsable(curves)) return RectifyStatus::kBadCurve;
  return BuildMaps(WithCurves(PoseRig(block, imageSizes), curves), maps, info);
}

RectifyStatus ROVINTE_BuildMapFromCameraInfo(const RectifyMap& map,
                                             const RectifiedCameraInfo& info) {
  return ROVINTE_BuildUndistortRectifyMap(info.left, info.radial, {info.rotation, info.rectified},
                                          map);
}

StereoPair<Matrix3f> ROVINTE_ComputeRectifyHomographies(Size imageSize, CalibrationBlock& block) {
  const Rig rig = ParallelRig(block, {imageSize, imageSize});
  // The caller's block receives the cameras as the rig holds them. Its rotation and translation
  // are not assigned here.
  block.left = rig.left.calibration;
  block.right = rig.right.calibration;
  return {HomographyOf(rig.left), HomographyOf(rig.right)};
}

}  // namespace luvolens
