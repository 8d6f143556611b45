// Blurs a frame by its depth.
#pragma once

#include "common/image_desc.h"
#include "engine/src/blur_map.h"
#include "engine/src/blur_plan.h"
#include "engine/src/pyramid.h"

namespace luvolens {

// All the memory that rendering needs, and what it keeps from one frame to the next.
struct Renderer {
  BlurKernels kernels;
  BlurMaps maps;
  Pyramid pyramid;
  OwnedImage result;  // For a frame that is yet to be zoomed, or whose output is the main frame.
};

Status AllocateRenderer(const ImageDesc& main, Size depthSize, const BlurSettings& settings,
                        Renderer& renderer);

// What one frame is to look like.
struct BlurOrder {
  ConstPlane<uint8_t> depth;
  BlurRange range;  // Not empty.
  int blurLevel;    // 1 to kMaxBlurLevel.
};

// `target` has the shape of `main`, and planes of its own. kNoMemory as for UpdateBlurMap, with
// `target` untouched.
Status RenderBlur(ThreadPool* pool, const ImageDesc& main, const BlurOrder& order,
                  const BlurSettings& settings, Renderer& renderer, ImageDesc& target);

}  // namespace luvolens
