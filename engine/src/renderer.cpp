/*
 * Turns a frame and its depth into a blurred frame, using buffers that are allocated once and held
 * in the renderer. The blur map steers two steps: mixing the half-size levels, and bringing back
 * sharp luma at full size.
 */
#include "engine/src/renderer.h"

#include <algorithm>

#include "engine/src/blend.h"

namespace luvolens {
namespace {

// Up to this share of the blur range, and this weight, a pixel keeps its full resolution.
constexpr int kRangePerSharpWeight = 8;
constexpr int kMaxSharpWeight = 50;

}  // namespace

Status AllocateRenderer(const ImageDesc& main, Size depthSize, const BlurSettings& settings,
                        Renderer& renderer) {
  const Size size = SizeOf(main);
  // Stops at the first failure; what was allocated before it stays in `renderer`.
  const bool allocated = AllocateBlurMaps(depthSize, size / 2, settings, renderer.maps) == kOk &&
                         AllocatePyramid(size, renderer.pyramid) == kOk &&
                         Engine_AllocImage(size, main.format, renderer.result) == kOk;
  return allocated ? kOk : kNoMemory;
}

Status RenderBlur(ThreadPool* pool, const ImageDesc& main, const BlurOrder& order,
                  const BlurSettings& settings, Renderer& renderer, ImageDesc& target) {
  Pyramid& pyramid = renderer.pyramid;
  // This view is taken before the map is updated, so the update must write into the same memory.
  const ConstPlane<uint8_t> halfMap = renderer.maps.halfMap;
  // A widest range of 240 gives 30, and the cap holds from 400 on.
  const int sharpWeight = std::min(order.range.widest() / kRangePerSharpWeight, kMaxSharpWeight);

  const Status status =
      UpdateBlurMap(pool, order.depth, order.range, order.blurLevel, settings, renderer.maps);
  if (status != kOk) return status;
  Engine_BuildPyramid(pool, main, pyramid);
  Engine_BlurPyramid(pool, renderer.kernels, pyramid);
  Engine_BlendLevelsLuma(pool, pyramid.halfLevel, pyramid.halfBlurred, pyramid.halfBlend, halfMap);
  Engine_UpsampleResult(pool, pyramid, target);
  // Must follow the upsampling, which overwrites the target's luma.
  Engine_RestoreSharp(pool, LumaOf(main), halfMap, sharpWeight, LumaOf(target));
  return kOk;
}

}  // namespace luvolens
