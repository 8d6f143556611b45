// The steps that all pipelines share: set a rig up, choose the model of its lenses, scale it to the
// output, and build a map for each camera.
#pragma once

#include <optional>

#include "rectification/maps.h"
#include "rectification/src/camera_map.h"

namespace luvolens {

struct RigCamera {
  CameraCalibration calibration;  // For images of `imageSize`.
  Size imageSize;
  RectifiedView view;
  std::optional<DistortionCurve> curve = {};  // Takes the place of the polynomial.
};

// The two views have the same intrinsics, at first for an output as wide as the left image.
using Rig = StereoPair<RigCamera>;

// Moves the principal points from the calibration images, if the block gives their sizes, to
// centred crops of them. The packed sizes stay.
void CropCalibration(CalibrationBlock& block, StereoPair<Size> imageSizes);

// The left camera stays as it is, and the right one is turned parallel to it.
Rig ParallelRig(CalibrationBlock block, StereoPair<Size> imageSizes);

bool AreUsable(const LensCurves& curves);

// The curves must be usable.
Rig WithCurves(Rig rig, const LensCurves& curves);

// Scales the views to a left output of this size, and describes the result.
RectifiedCameraInfo ScaleToOutput(Rig& rig, Size outputSize);

// Whether the camera's values give a finite map of this size.
bool YieldsMap(const RigCamera& camera, Size mapSize);

RectifyStatus BuildCameraMap(const RigCamera& camera, const RectifyMap& map);

}  // namespace luvolens
