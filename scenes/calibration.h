// A camera module that is not ideal: its lenses distort, and its cameras are not quite parallel.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace luvolens::scenes {

// Radial distortion in percent at the field heights 0, 0.1, ..., 1.
using LensCurve = std::array<float, 11>;

// In pixels of the camera's full image. Frames may be scaled-down versions of it.
struct Lens {
  int width;
  int height;
  float fx;
  float fy;
  float cx;
  float cy;
  LensCurve curve;
};

struct Calibration {
  Lens main;
  Lens aux;
  std::array<float, 3> rotation;  // Rotation vector of the auxiliary camera, in radians.
};

// A module whose full images are width x height. Its cameras differ in focal length, principal
// point and direction by enough that a pair does not line up without the calibration.
Calibration TypicalCalibration(int width, int height, const LensCurve& mainCurve,
                               const LensCurve& auxCurve);

// The bytes for TOV_LUVO_SetCaliData. They do not hold the curves: the library has its own.
std::vector<uint8_t> CalibrationBytes(const Calibration& calibration);

}  // namespace luvolens::scenes
