// One refocus frame: keep the depth coming, render with what there is, report how things stand.
#include <algorithm>
#include <utility>

#include "engine/engine.h"
#include "engine/src/engine_context.h"

namespace luvolens {
namespace {

bool IsMainFormat(uint32_t format) { return IsTwoPlaneYuv(format) || format == FMT_YUV420P; }

bool AcceptsFormats(const ImageDesc& main, const ImageDesc& aux) {
  return IsMainFormat(main.format) && (IsMainFormat(aux.format) || aux.format == FMT_GRAY);
}

// Takes all the memory that later frames will need, or none.
Status SetUp(EngineContext& engine, const ImageDesc& main, const ImageDesc& aux, int32_t trigger) {
  Owned<RefocusState> state = MakeOwned<RefocusState>();
  if (!state) return kNoMemory;

  DepthFeed& feed = state->feed;
  Status status = OpenDepthFeed(engine.depthPool.get(), engine.cameras, main, aux, feed);
  if (status != kOk) return status;
  status = AllocateRenderer(main, SizeOf(feed.installed.depthImage), engine.blur, state->renderer);
  if (status == kOk) status = ReserveZoom(main, engine.zoomState);
  if (status != kOk) return status;

  feed.previousTrigger = trigger;  // The first frame is no rising edge.
  state->mainShape = {main.format, main.width, main.height, {}, {}};
  state->auxShape = {aux.format, aux.width, aux.height, {}, {}};
  engine.refocus = std::move(state);
  return kOk;
}

Status RenderWithDepth(EngineContext& engine, const ImageDesc& main, ImageDesc& out, Point focus,
                       int blurLevel) {
  Renderer& renderer = engine.refocus->renderer;
  const DepthResult& result = engine.refocus->feed.installed;
  const ConstPlane<uint8_t> depth = LumaOf(result.depthImage);
  const float depthScale = static_cast<float>(main.width) / depth.width();
  const BlurRange range = PlanBlurRange(Engine_SampleFocusDepth(depth, focus, depthScale),
                                        result.dispRange, result.minRange, engine.blur);
  if (range.widest() == 0) {
    Engine_CopyImage(out, main);  // Without the zoom.
    return kOk;
  }

  const bool direct = engine.zoom == kMinZoom && !SharePlanes(main, out);
  const Status status = RenderBlur(engine.stripePool.get(), main, {depth, range, blurLevel},
                                   engine.blur, renderer, direct ? out : renderer.result);
  if (status != kOk || direct) return status;
  return Engine_ZoomImage(&engine, renderer.result, out, engine.zoom);
}

Status RunFrame(EngineContext& engine, const ImageDesc& main, const ImageDesc& aux, ImageDesc& out,
                const RefocusParam& param) {
  if (!engine.refocus) {
    if (const Status status = SetUp(engine, main, aux, param.trigger); status != kOk) return status;
  }

  DepthFeed& feed = engine.refocus->feed;
  Renderer& renderer = engine.refocus->renderer;
  if (AdvanceDepthFeed(feed, main, aux, param, engine.faces.list())) {
    renderer.kernels = BuildBlurKernels(feed.installed.spreadLevels, engine.blur);
  }

  const Point focus = {param.focusX, param.focusY};
  if (feed.depthValid && feed.installedCode != DepthCode::kInconsistent && param.blurLevel > 0 &&
      SizeOf(main).Contains(focus)) {
    return RenderWithDepth(engine, main, out, focus, std::min(param.blurLevel, kMaxBlurLevel));
  }
  if (feed.depthValid) RememberSharpFrame(renderer.maps);
  return Engine_ZoomImage(&engine, main, out, engine.zoom);
}

// What is wrong with the scene goes before what went wrong in the frame. The host is told the other
// depth codes as they are, stereo matching's among them.
Status FrameStatus(const DepthFeed& feed, Status stepCode) {
  if (feed.installedCode == DepthCode::kNotRectified) return Status::kNoMatch;
  if (feed.installedCode == DepthCode::kInconsistent) return Status::kCamerasDisagree;
  if (feed.installed.spreadClass == kSpreadFlat) return Status::kFlatScene;
  if (feed.installed.spreadClass == kSpreadFlatSmallFace) return Status::kSubjectTooFar;
  return stepCode != kOk ? stepCode : PassedToHost(feed.installedCode);
}

}  // namespace

bool Engine_AcceptsShapes(const EngineContext* engine, const ImageDesc& main,
                          const ImageDesc& aux) {
  if (engine == nullptr) return false;
  const RefocusState* state = engine->refocus.get();
  return state == nullptr ||
         (HaveSameShape(main, state->mainShape) && HaveSameShape(aux, state->auxShape));
}

Status Engine_ProcessFrame(EngineContext* engine, const ImageDesc& main, const ImageDesc& aux,
                           ImageDesc& out, const RefocusParam& param) {
  // A refused frame is no news about the scene. One of another shape is left as it is.
  if (!Engine_AcceptsShapes(engine, main, aux)) return kBadArgument;
  if (!AcceptsFormats(main, aux)) {
    CopyCheckedRows(main, out);
    return kBadArgument;
  }

  // A step that fails has written no whole frame, if any of it.
  const Status stepCode = RunFrame(*engine, main, aux, out, param);
  if (stepCode != kOk) CopyCheckedRows(main, out);
  return engine->refocus ? FrameStatus(engine->refocus->feed, stepCode) : stepCode;
}

}  // namespace luvolens
