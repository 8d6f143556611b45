#include "api/src/refocus_road.h"

#include "api/src/context.h"
#include "api/src/effect_strength.h"
#include "common/arithmetic.h"
#include "common/image_desc.h"

namespace luvolens {
namespace {

// One and two seconds into a preview of 30 frames a second.
constexpr int32_t kFirstRestartCall = 30;
constexpr int32_t kSecondRestartCall = 60;

// The look of the effect. engine.h gives the units.
constexpr float kGamma = 1.0f;
constexpr float kTopFraction = 0.4f;
constexpr float kSharpFraction = 0.2f;
constexpr float kTemporalWeight = 0.3f;
constexpr uint32_t kRenderMode = 2;
constexpr uint32_t kMinStrength = 30;
constexpr int32_t kFarSlope = 12;

// The engine's setters refuse only a null engine, which a live context never has, and values out
// of range, which none of these are: the look's are constants, and TOV_LUVO_SetZoomScale keeps the
// zoom within the engine's range.

void SendCameraInfoOnce(LuvoContext& ctx, const Frame& frame) {
  if (ctx.refocus.cameraInfoSent || ctx.mainFullWidth == 0 || ctx.auxFullWidth == 0) return;

  DropResult(
      Engine_SetCameraInfo(ctx.engineContext.get(),
                           {.mainSize = {ctx.mainFullWidth, ctx.mainFullHeight},
                            .mainScale = static_cast<float>(frame.main.width) / ctx.mainFullWidth,
                            .auxSize = {ctx.auxFullWidth, ctx.auxFullHeight},
                            .auxScale = static_cast<float>(frame.aux.width) / ctx.auxFullWidth}),
      Unread::kCannotFail);
  ctx.refocus.cameraInfoSent = true;
}

void ApplyLook(EngineContext* engine) {
  DropResult(Engine_SetGamma(engine, kGamma), Unread::kCannotFail);
  DropResult(Engine_SetBlurBand(engine, kTopFraction, kSharpFraction), Unread::kCannotFail);
  DropResult(Engine_SetTemporalWeight(engine, kTemporalWeight), Unread::kCannotFail);
  DropResult(Engine_SetRenderMode(engine, kRenderMode), Unread::kCannotFail);
  DropResult(Engine_SetMinStrength(engine, kMinStrength), Unread::kCannotFail);
  DropResult(Engine_SetFarSlope(engine, kFarSlope), Unread::kCannotFail);
}

// The engine cannot refocus a frame before it knows the cameras, and the host gets the frame as it
// came.
Status DeliverUnconfigured(const Frame& frame) {
  CopyCheckedRows(frame.main, frame.out);
  return kNotConfigured;
}

Status RunEngine(LuvoContext& ctx, const Frame& frame, const RefocusParam& param) {
  EngineContext* engine = ctx.engineContext.get();
  DropResult(Engine_SetFaces(engine, FacesOf(param)), Unread::kCannotFail);
  DropResult(Engine_SetZoom(engine, ctx.zoomScale), Unread::kCannotFail);
  return Engine_ProcessFrame(engine, frame.main, frame.aux, frame.out, param);
}

}  // namespace

int32_t TriggerThrottle::Pass(int32_t trigger) {
  CountUp(refocusCalls_);
  if (trigger == 0) {
    flaggedRun_ = 0;
    return 0;
  }
  CountUp(flaggedRun_);
  const bool restart = refocusCalls_ == kFirstRestartCall || refocusCalls_ == kSecondRestartCall;
  return flaggedRun_ == 1 || restart ? 0 : trigger;
}

Status RunRefocusRoad(LuvoContext& ctx, const Frame& frame) {
  if (!Engine_AcceptsShapes(ctx.engineContext.get(), frame.main, frame.aux)) return kBadArgument;

  RefocusRoad& road = ctx.refocus;
  SendCameraInfoOnce(ctx, frame);
  ApplyLook(ctx.engineContext.get());

  RefocusParam param = frame.param;
  param.blurLevel = EngineBlurLevel(param.blurLevel);
  param.trigger = road.throttle.Pass(param.trigger);

  const Status reported = road.cameraInfoSent
                              ? road.debounce.CountEngineFrame(RunEngine(ctx, frame, param))
                              : road.debounce.CountFrame(DeliverUnconfigured(frame));
  Luvo_UpdateFaceFocusStates(ctx.faceFocus, frame.param, ctx.engineContext.get());
  return reported;
}

}  // namespace luvolens
