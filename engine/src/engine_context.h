#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "common/image_desc.h"
#include "common/thread_pool.h"
#include "engine/engine.h"
#include "engine/src/images.h"
#include "engine/src/zoom.h"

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
  ByteTable toneCurve = {};
};

struct EngineContext {
  CameraSettings cameras;
  BlurSettings blur;
  StoredFaces faces;
  float zoom = 1.0f;
  ZoomState zoomState;

  // The depth result that frames are rendered with.
  bool depthValid = false;
  OwnedImage depthImage;
  FaceStates faceStates16 = {};
  int32_t installedFaceCount = 0;

  OwnedPool stripePool;  // Drained before any call from the host returns.
  OwnedPool depthPool;
};

}  // namespace luvolens
