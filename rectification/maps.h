// From a calibration to the maps that undistort and rectify both cameras. Each call starts and
// joins its own threads, and keeps nothing.
#pragma once

#include "common/geometry.h"
#include "common/matrix3.h"
#include "common/plane.h"
#include "rectification/calibration_block.h"
#include "rectification/distortion_curve.h"
#include "rectification/status.h"

namespace luvolens {

// For each rectified pixel, its position in the camera's own image, in pixels of that image. The
// two planes have the same size.
struct RectifyMap {
  Plane<float> x;
  Plane<float> y;

  Size size() const { return x.size(); }
};

// All four planes have the same size.
using StereoMaps = StereoPair<RectifyMap>;

// How the left camera was rectified. The intrinsics are scaled to the size of the maps.
struct RectifiedCameraInfo {
  Intrinsics left;
  float leftSkew = 0;    // Always 0.
  Intrinsics rectified;  // Shared by both rectified views.
  float rectifiedSkew = 0;
  RadialTerms radial;
  TangentialTerms tangential;
  Matrix3f rotation = {};
  Size size;
};

// The distortion curves that take the place of the calibration's polynomials.
struct LensCurves {
  const DistortionCurve* left = nullptr;
  const DistortionCurve* right = nullptr;
  bool useAsGiven = true;  // Otherwise they only supply the rim, and the polynomials the rest.
};

// These leave the left camera as it is and turn the right one parallel to it; both views get the
// left camera's intrinsics. The translation and the tangential terms do not count.
//
// `imageSizes` are those of the images that the maps will sample. On success every map value is
// finite and `info` is filled. kBadCalibration stands for a focal length below one pixel, a
// value that is absurdly large or not a number, or a view that reaches the camera's horizon.
RectifyStatus ROVINTE_BuildRectifyMapsPoly(StereoPair<Size> imageSizes, const StereoMaps& maps,
                                           const CalibrationBlock& block,
                                           RectifiedCameraInfo& info);
RectifyStatus ROVINTE_BuildRectifyMapsCurve(StereoPair<Size> imageSizes, const StereoMaps& maps,
                                            const CalibrationBlock& block,
                                            RectifiedCameraInfo& info, const LensCurves& curves);

// The same, but these turn both cameras, until a scene point lies on the same row of both views
// (the same column, if the translation is nearer to vertical). The views get the longer focal
// lengths.
RectifyStatus ROVINTE_BuildRectifyMapsPosePoly(StereoPair<Size> imageSizes, const StereoMaps& maps,
                                               const CalibrationBlock& block,
                                               RectifiedCameraInfo& info);
RectifyStatus ROVINTE_BuildRectifyMapsPoseCurve(StereoPair<Size> imageSizes, const StereoMaps& maps,
                                                const CalibrationBlock& block,
                                                RectifiedCameraInfo& info,
                                                const LensCurves& curves);

// The left map again, by the polynomial, but into an image of the map's own scale.
RectifyStatus ROVINTE_BuildMapFromCameraInfo(const RectifyMap& map,
                                             const RectifiedCameraInfo& info);

// For each camera, the homography from its undistorted pixels to rectified ones. The cameras are
// turned as for ROVINTE_BuildRectifyMapsPoly, but each keeps its focal lengths. If `block` has
// packed sizes, every call moves its principal points by the crop to `imageSize`.
StereoPair<Matrix3f> ROVINTE_ComputeRectifyHomographies(Size imageSize, CalibrationBlock& block);

}  // namespace luvolens
