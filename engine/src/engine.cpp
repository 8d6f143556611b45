/*
 * Creates and destroys the engine, and holds the host's setters and getters. The setters check
 * their values and store them in the EngineContext, leaving it unchanged when they refuse. Camera
 * settings are read once, when the first refocus frame sets up stereo matching; blur settings,
 * faces and zoom are handed on as frames are processed. The getters read the depth installed last,
 * which exists only after a depth run has succeeded.
 */
#include "engine/engine.h"

#include <algorithm>
#include <cmath>

#include "common/arithmetic.h"
#include "common/version.h"
#include "engine/src/engine_context.h"

namespace luvolens {
namespace {

constexpr LuvoVersion kEngineVersion = {
    1, 1, 120211001, 151, "Tovani_Marovel_1.1.120211001.151", "10/31/2018", kVersionNotice};

constexpr uint32_t kDepthWorkers = 1;
constexpr uint32_t kStripeWorkers = 3;
constexpr float kInitialGamma = 1.5f;

// Maps level to 256 * (level / 256) ^ gamma, rounded. With gamma 1.5, level 64 gives 256 * 0.125 =
// 32. A small gamma can round the top level up to 256, which saturates to 255.
ByteTable ToneCurve(float gamma) {
  ByteTable curve;
  for (int level = 0; level < 256; ++level) {
    curve[level] = SaturateToByte(TruncateToInt(0.5f + 256 * std::pow(level / 256.0f, gamma)));
  }
  return curve;
}

}  // namespace

OwnedEngine Engine_Create() {
  OwnedEngine engine(MakeOwned<EngineContext>().release());
  if (!engine) return nullptr;

  engine->depthPool = ThreadPool_Create(kDefaultMemoryHandle, kDepthWorkers);
  engine->stripePool = ThreadPool_Create(kDefaultMemoryHandle, kStripeWorkers);
  // Returning null releases the engine along with whichever pool was made.
  if (!engine->depthPool || !engine->stripePool) return nullptr;

  engine->blur.toneCurve = ToneCurve(kInitialGamma);
  return engine;
}

// The local owner releases the engine at the end of the scope. Its members go in reverse order, so
// the refocus state waits for its task while the pools still exist.
void Engine_Destroy(EngineContext* engine) { const Owned<EngineContext> owner(engine); }

void Engine_GetVersion(LuvoVersion* out) {
  if (out != nullptr) *out = kEngineVersion;
}

Status Engine_GetDefaultParam(RefocusParam* out) {
  if (out == nullptr) return kBadArgument;
  // This focus lies outside the frame, so frames stay sharp until the host sets one. The trigger
  // is on, so depth is computed meanwhile.
  out->focusX = -1;
  out->focusY = -1;
  out->blurLevel = 100;
  out->trigger = 1;
  return kOk;
}

// Has no effect on stereo matching once the first refocus frame has set it up.
Status Engine_SetCalibration(EngineContext* engine, const CaliParams& values) {
  if (engine == nullptr) return kBadArgument;
  engine->cameras.calibration = values;
  return kOk;
}

// The record is not examined here. One that yields no maps makes the set-up at the first refocus
// frame fail.
Status Engine_SetCameraInfo(EngineContext* engine, const CameraRecord& record) {
  if (engine == nullptr) return kBadArgument;
  engine->cameras.cameraRecord = record;
  return kOk;
}

// Both curves are required, as stereo matching is given them only as a pair.
Status Engine_SetDistortionCurves(EngineContext* engine, const DistortionCurve* left,
                                  const DistortionCurve* right) {
  if (engine == nullptr || left == nullptr || right == nullptr) return kBadArgument;
  engine->cameras.curveLeft = *left;
  engine->cameras.curveRight = *right;
  return kOk;
}

Status Engine_SetCurveModel(EngineContext* engine, int32_t flag) {
  if (engine == nullptr) return kBadArgument;
  engine->cameras.curveModel = flag;
  return kOk;
}

Status Engine_SetOrientation(EngineContext* engine, int32_t code) {
  if (engine == nullptr) return kBadArgument;
  engine->cameras.orientation = code;
  return kOk;
}

Status Engine_SetRenderMode(EngineContext* engine, uint32_t mode) {
  if (engine == nullptr || mode > 2) return kBadArgument;
  engine->blur.renderMode = mode;
  return kOk;
}

Status Engine_SetBlurBand(EngineContext* engine, float top, float sharp) {
  // Both are checked before either is stored, so a refusal leaves no half-changed band.
  if (engine == nullptr || !InRange(top, 0, 0.5f) || !InRange(sharp, 0, 0.5f)) return kBadArgument;
  engine->blur.topFraction = top;
  engine->blur.sharpFraction = sharp;
  return kOk;
}

Status Engine_SetTemporalWeight(EngineContext* engine, float weight) {
  // InRange admits its lower bound, so zero is ruled out separately.
  if (engine == nullptr || !InRange(weight, 0, 1) || weight == 0) return kBadArgument;
  engine->blur.temporalWeight = weight;
  return kOk;
}

Status Engine_SetMinStrength(EngineContext* engine, uint32_t percent) {
  if (engine == nullptr || percent > 100) return kBadArgument;
  engine->blur.minStrength = static_cast<int32_t>(percent);
  return kOk;
}

Status Engine_SetFarSlope(EngineContext* engine, int32_t slope) {
  if (engine == nullptr) return kBadArgument;
  engine->blur.farSlope = slope;
  return kOk;
}

Status Engine_SetGamma(EngineContext* engine, float gamma) {
  if (engine == nullptr || !InRange(gamma, 0.1f, 2.5f)) return kBadArgument;
  engine->blur.toneCurve = ToneCurve(gamma);
  return kOk;
}

// The stored list reaches stereo matching with the next frame that is posted, not with a run
// already under way.
Status Engine_SetFaces(EngineContext* engine, const KelvaneFaceList& faces) {
  if (engine == nullptr) return kBadArgument;
  engine->faces = StoredFaces(faces);
  return kOk;
}

Status Engine_SetZoom(EngineContext* engine, float zoom) {
  if (engine == nullptr || !InRange(zoom, kMinZoom, kMaxZoom)) return kBadArgument;
  engine->zoom = zoom;
  return kOk;
}

// The pointer refers to the installed result itself, so its contents change when a later frame
// installs new depth.
const ImageDesc* Engine_GetDepthMap(const EngineContext* engine) {
  if (engine == nullptr || !engine->refocus || !engine->refocus->feed.depthValid) return nullptr;
  return &engine->refocus->feed.installed.depthImage;
}

Status Engine_GetFaceStates(const EngineContext* engine, FaceStates& states, int32_t& count) {
  if (engine == nullptr) return kBadArgument;
  count = engine->refocus ? engine->refocus->feed.installed.faceCount : 0;
  // Entries past the count stay -1, and so do all of them before the first result.
  states.fill(-1);
  if (count > 0)
    std::copy_n(engine->refocus->feed.installed.faceStates.begin(), count, states.begin());
  return kOk;
}

// Takes its factor from the argument and leaves the one stored by Engine_SetZoom alone; the frame
// driver passes that one in.
Status Engine_ZoomImage(EngineContext* engine, const ImageDesc& src, ImageDesc& dst, float zoom) {
  if (engine == nullptr || !IsEngineFormat(src.format) || !InRange(zoom, kMinZoom, kMaxZoom)) {
    return kBadArgument;
  }
  return ZoomFrame(engine->stripePool.get(), src, dst, zoom, engine->zoomState);
}

}  // namespace luvolens
