#include "api/src/light_spot_road.h"

#include <cmath>

#include "api/src/context.h"
#include "api/src/effect_strength.h"
#include "common/plane_statistics.h"

namespace luvolens {
namespace {

constexpr int32_t kFramesPerCheck = 3;
constexpr int kFlatDeviation = 19;  // Gray levels.
constexpr double kNegligibleZoom = 0.0001;

bool CamerasDisagree(ConsistencyVerdict& verdict, const Frame& frame) {
  if (verdict.consistencyCounter == 0) {
    verdict.camerasDisagree = Luvo_CheckCameraConsistency(frame.main, frame.aux);
  }
  verdict.consistencyCounter = (verdict.consistencyCounter + 1) % kFramesPerCheck;
  return verdict.camerasDisagree;
}

// The frame that the effect works on; null when memory runs out.
const ImageDesc* ZoomedMain(LuvoContext& ctx, const ImageDesc& main) {
  if (std::abs(ctx.zoomScale - 1.0) <= kNegligibleZoom) return &main;

  OwnedImage& zoomed = ctx.lightSpot.zoomFrame;
  if (!zoomed.EnsureLike(main)) return nullptr;
  const Status status = Engine_ZoomImage(ctx.engineContext.get(), main, zoomed, ctx.zoomScale);
  return status == kOk ? &zoomed : nullptr;
}

Status DeliverPlainFrame(const Frame& frame, Status status) {
  ImageDesc_CopyFrameRows(frame.main, frame.out);
  return status;
}

}  // namespace

bool Luvo_CheckCameraConsistency(const ImageDesc& main, const ImageDesc& aux) {
  return LooksCovered(MeasurePlane(LumaOf(main)), MeasurePlane(LumaOf(aux)), kFlatDeviation);
}

Status RunLightSpotRoad(LuvoContext& ctx, const Frame& frame) {
  if (!IsTwoPlaneYuv(frame.main.format)) return kUnsupported;
  if (CamerasDisagree(ctx.lightSpot.consistency, frame)) {
    return DeliverPlainFrame(frame, Status::kCamerasDisagree);
  }

  Luvo_UpdateFaceFocusStates(ctx.faceFocus, frame.param, /*engine=*/nullptr);
  if (ctx.effectMode == LUVO_EFFECT_SPIN && ctx.intensity < 1) return DeliverPlainFrame(frame, kOk);

  const ImageDesc* source = ZoomedMain(ctx, frame.main);
  if (source == nullptr) return DeliverPlainFrame(frame, kNoMemory);

  const Frame zoomed = {*source, frame.aux, frame.out, frame.param};
  const FaceStates& faceStates = ctx.faceFocus.faceStates;
  const EffectStrengths strengths = StrengthsForIntensity(ctx.intensity);
  return ctx.effectMode == LUVO_EFFECT_SPIN
             ? Luvo_RunSpinEffect(ctx.lightSpot.bridge, zoomed, faceStates, strengths.spinStrength)
             : Luvo_RunZoomEffect(ctx.lightSpot.bridge, zoomed, faceStates, strengths.zoomStrength);
}

}  // namespace luvolens
