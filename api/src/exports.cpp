// The exported functions, but for TOV_LUVO_Process and TOV_LUVO_SetCaliData.
#include <algorithm>
#include <utility>

#include <luvolens/luvolens.h>

#include "api/src/context.h"
#include "common/arithmetic.h"
#include "common/version.h"
#include "stereo/kelvane.h"

using namespace luvolens;

namespace {

constexpr LuvoVersion kVersion = {
    1,
    1,
    12021,
    465,
    "Tovani_Luvolens_1.1.120211001.465_#" LUVOLENS_JOB_TAG,
    "04/03/2019",
    kVersionNotice,
};

constexpr int32_t kInitialDegrees = 180;

int32_t OrientationCode(int32_t degrees) {
  return degrees == 90 || degrees == 180 || degrees == 270 ? degrees / 90 : 0;
}

template <typename T>
Status StoreSetting(LuvoContext* ctx, T LuvoContext::*setting, T value) {
  if (ctx == nullptr) return kBadArgument;
  ctx->*setting = value;
  return kOk;
}

Status SnapshotDepth(LuvoContext& ctx) {
  const ImageDesc* depth = Engine_GetDepthMap(ctx.engineContext.get());
  if (depth == nullptr) return kNoData;
  if (!ctx.depthCopy.EnsureLike(*depth)) return kNoMemory;
  return ImageDesc_CopyPixels(depth, &ctx.depthCopy, /*wholeBlock=*/true);
}

ImageDesc* NoImage(int32_t* error) {
  if (error != nullptr) *error = Exported(kUnsupported);
  return nullptr;
}

}  // namespace

const LuvoVersion* TOV_LUVO_GetVersion() {
  LuvoVersion component;  // The components' records are not part of the answer.
  Engine_GetVersion(&component);
  KELVANE_GetVersion(&component);
  GLIMORA_GetVersion(&component);
  return &kVersion;
}

int32_t TOV_LUVO_Init(LuvoContext** handle) {
  if (handle == nullptr) return Exported(kBadArgument);
  *handle = nullptr;

  Owned<LuvoContext> ctx = MakeOwned<LuvoContext>();
  if (!ctx) return Exported(kNoMemory);
  ctx->engineContext = Engine_Create();
  if (!ctx->engineContext) return Exported(kNoMemory);
  DropResult(Engine_SetOrientation(ctx->engineContext.get(), OrientationCode(kInitialDegrees)),
             Unread::kCannotFail);
  ctx->lightSpot.bridge.glimoraHandle = GLIMORA_Init();  // Its road tries again if this fails.

  *handle = ctx.release();
  return Exported(kOk);
}

int32_t TOV_LUVO_Uninit(LuvoContext** handle) {
  if (handle == nullptr) return Exported(kBadArgument);
  const Owned<LuvoContext> ctx(std::exchange(*handle, nullptr));
  return Exported(kOk);
}

int32_t TOV_LUVO_SetCameraImageInfo(LuvoContext* ctx, const int32_t sizes[4]) {
  if (ctx == nullptr || sizes == nullptr) return Exported(kBadArgument);
  ctx->mainFullWidth = sizes[0];
  ctx->mainFullHeight = sizes[1];
  ctx->auxFullWidth = sizes[2];
  ctx->auxFullHeight = sizes[3];
  return Exported(kOk);
}

int32_t TOV_LUVO_SetImageDegree(LuvoContext* ctx, int32_t degrees) {
  if (ctx == nullptr) return Exported(kBadArgument);
  return Exported(Engine_SetOrientation(ctx->engineContext.get(), OrientationCode(degrees)));
}

int32_t TOV_LUVO_SetProcessMode(LuvoContext* ctx, int32_t mode) {
  return Exported(StoreSetting(ctx, &LuvoContext::processMode, mode));
}

int32_t TOV_LUVO_SetRefocusEffectMode(LuvoContext* ctx, int32_t mode) {
  return Exported(StoreSetting(ctx, &LuvoContext::effectMode, mode));
}

int32_t TOV_LUVO_SetRefocusEffectIntensity(LuvoContext* ctx, int32_t level) {
  return Exported(StoreSetting(ctx, &LuvoContext::intensity, level));
}

int32_t TOV_LUVO_SetZoomScale(LuvoContext* ctx, float zoom) {
  if (!InRange(zoom, kMinZoom, kMaxZoom)) return Exported(kBadArgument);
  return Exported(StoreSetting(ctx, &LuvoContext::zoomScale, zoom));
}

int32_t TOV_LUVO_SetMeasurdistance(LuvoContext* ctx, float distance) {
  return Exported(StoreSetting(ctx, &LuvoContext::measuredDistance, distance));
}

int32_t TOV_LUVO_GetDefaultParam(RefocusParam* out) {
  return Exported(Engine_GetDefaultParam(out));
}

ImageDesc* TOV_LUVO_GetBokehDepthMap(LuvoContext* ctx, int32_t* error) {
  if (error == nullptr) return nullptr;
  const Status status = ctx == nullptr ? kBadArgument : SnapshotDepth(*ctx);
  *error = Exported(status);
  return status == kOk ? &ctx->depthCopy : nullptr;
}

int32_t TOV_LUVO_GetFaceFocusStates(LuvoContext* ctx, int32_t out[LUVO_MAX_FACES + 1]) {
  if (ctx == nullptr || out == nullptr) return Exported(kBadArgument);
  const FaceStates& states = ctx->faceFocus.faceStates;
  std::copy(states.begin(), states.end(), out);
  out[LUVO_MAX_FACES] = static_cast<int32_t>(std::count(states.begin(), states.end(), 1));
  return Exported(kOk);
}

ImageDesc* TOV_LUVO_GenStereoDepthMap(LuvoContext* /*ctx*/, const void* /*unused1*/,
                                      const void* /*unused2*/, int32_t* error) {
  return NoImage(error);
}

ImageDesc* TOV_LUVO_GenBokehMask(LuvoContext* /*ctx*/, const void* /*unused1*/,
                                 const void* /*unused2*/, const void* /*unused3*/,
                                 const void* /*unused4*/, int32_t* error) {
  return NoImage(error);
}

int32_t TOV_LUVO_GetPosPoint(int32_t point[2]) {
  if (point == nullptr) return Exported(kBadArgument);
  point[0] = 0;
  point[1] = 0;
  return Exported(kOk);
}

int32_t TOV_LUVO_GetMinBlurRange() { return 0; }

int32_t TOV_LUVO_GetDMax() { return 0; }

int32_t TOV_LUVO_GetDMin() { return 0; }
