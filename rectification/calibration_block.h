// The calibration of a camera pair, as rectification takes it. The left camera is the main one.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>

#include "common/arithmetic.h"
#include "common/geometry.h"
#include "common/matrix3.h"

namespace luvolens {

template <typename T>
struct StereoPair {
  T left;
  T right;
};

// Focal lengths and principal point, in pixels.
struct Intrinsics {
  float fx = 0;
  float fy = 0;
  float cx = 0;
  float cy = 0;

  // The same camera, for its image resized by `scale`.
  Intrinsics operator*(float scale) const {
    return {fx * scale, fy * scale, cx * scale, cy * scale};
  }
  Matrix3f ToMatrix(float skew = 0) const { return {fx, skew, cx, 0, fy, cy, 0, 0, 1}; }
  bool operator==(const Intrinsics&) const = default;
};

// The lens moves a point at r focal lengths from the axis to r (1 + k1 r^2 + k2 r^4 + k3 r^6).
struct RadialTerms {
  float k1 = 0;
  float k2 = 0;
  float k3 = 0;
};

struct TangentialTerms {
  float p1 = 0;
  float p2 = 0;
};

// Calibrations store a side of their image and a small coefficient as one number.
template <std::floating_point Real>
struct SizeAndCoefficient {
  static constexpr int64_t kSizeWeight = 100;

  static SizeAndCoefficient Unpack(Real packed) {
    const int32_t side = TruncateToInt(packed / kSizeWeight + 0.5);
    return {side, packed - side * kSizeWeight};
  }
  Real Pack() const { return size * kSizeWeight + coefficient; }

  int32_t size;  // 0 when the number is a bare coefficient.
  Real coefficient;
};

struct CameraCalibration {
  Intrinsics intrinsics = {};
  float skew = 0;
  RadialTerms radial = {};
  float packedWidth = 0;   // Width of the calibration image x 100 + p1.
  float packedHeight = 0;  // Its height x 100 + p2.

  Size size() const {
    return {Packed::Unpack(packedWidth).size, Packed::Unpack(packedHeight).size};
  }
  TangentialTerms tangential() const {
    return {Packed::Unpack(packedWidth).coefficient, Packed::Unpack(packedHeight).coefficient};
  }

 private:
  using Packed = SizeAndCoefficient<float>;
};

// A point p of the left camera's space is rotation * p + translation in the right camera's.
struct CalibrationBlock {
  CameraCalibration left = {};
  CameraCalibration right = {};
  Vector3f rotation = {};    // The axis times the angle in radians.
  Vector3f tiltAngles = {};  // Degrees about x, y and z. They count only with a tilt offset.
  Vector3f translation = {};
  std::array<float, 3> reserved = {0, 0, 1};

  // The left width speaks for all four sides.
  bool HasSizes() const { return left.size().width != 0; }
};

static_assert(sizeof(CalibrationBlock) == 32 * sizeof(float));

// How the frames of a camera relate to its full image.
struct FrameScale {
  Size fullSize;
  float scale = 1;  // Frame width over full width.
};

// The calibration in pixels of the frames, without packed sizes. A full image counts as a centred
// crop of the calibration image. With a tilt offset (degrees), the tilt angles plus the offsets
// replace the calibrated rotation.
CalibrationBlock ROVINTE_AdjustCalibrationBlock(const CalibrationBlock& block, FrameScale left,
                                                FrameScale right, const Vector3f& tiltOffsets);

}  // namespace luvolens
