#pragma once

#include <cstdint>
#include <optional>

#include "engine/src/images.h"
#include "rectification/distortion_curve.h"
#include "stereo/inputs.h"

namespace luvolens {

// What stereo matching takes over when its context is created. Later changes stay here.
struct CameraSettings {
  std::optional<CaliParams> calibration;
  std::optional<CameraRecord> cameraRecord;
  std::optional<DistortionCurve> curveLeft;
  std::optional<DistortionCurve> curveRight;
  int32_t curveModel = 0;
  int32_t orientation = 3;
};

// How depth turns into blur. The setters in engine.h give the meanings and ranges.
struct BlurSettings {
  uint32_t renderMode = 0;
  float topFraction = 1.0f / 6;
  float sharpFraction = 0.125f;
  float temporalWeight = 0.3f;
  int32_t minStrength = 60;
  int32_t farSlope = 6;
  int32_t farCap = 12;  // The most blur behind the focus, in 16ths of the blur range.
  int32_t mapFilterRadius = 3;
  ByteTable toneCurve = {};
};

}  // namespace luvolens
