#include "rectification/maps.h"

#include "rectification/src/rig.h"

namespace luvolens {
namespace {

Status BuildMaps(Rig rig, const StereoMaps& maps, RectifiedCameraInfo& info) {
  const Size size = maps.left.size();
  const RectifiedCameraInfo description = ScaleToOutput(rig, size);
  if (!YieldsMap(rig.left, size) || !YieldsMap(rig.right, size)) return kRectifyBadCalibration;

  Status status = BuildCameraMap(rig.left, maps.left);
  if (status == kOk) status = BuildCameraMap(rig.right, maps.right);
  if (status == kOk) info = description;
  return status;
}

}  // namespace

Status ROVINTE_BuildRectifyMapsPoly(StereoPair<Size> imageSizes, const StereoMaps& maps,
                                    const CalibrationBlock& block, RectifiedCameraInfo& info) {
  return BuildMaps(ParallelRig(block, imageSizes), maps, info);
}

Status ROVINTE_BuildRectifyMapsCurve(StereoPair<Size> imageSizes, const StereoMaps& maps,
                                     const CalibrationBlock& block, RectifiedCameraInfo& info,
                                     const LensCurves& curves) {
  if (!AreUsable(curves)) return kRectifyBadCurve;
  return BuildMaps(WithCurves(ParallelRig(block, imageSizes), curves), maps, info);
}

}  // namespace luvolens
