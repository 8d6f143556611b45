// The blur map: for each pixel of the half-size frame, the weight of the blurred image in it. It is
// made at the disparity map's size, smoothed in space and in time, and only then enlarged.
#pragma once

#include <cstdint>

#include "common/plane.h"
#include "common/status.h"
#include "common/thread_pool.h"
#include "engine/src/blur_plan.h"
#include "engine/src/resize.h"

namespace luvolens {

struct BlurMaps {
  // Of the disparity map's size.
  OwnedPlane<uint8_t> amountMap;
  OwnedPlane<uint8_t> amountFiltered;
  OwnedPlane<uint8_t> mapCurrent;
  OwnedPlane<uint8_t> mapPrevious;
  bool previousMapValid = false;

  OwnedPlane<uint8_t> halfMap;
  ResizeTable mapResize;
  OwnedPlane<uint32_t> boxSums;
};

Status AllocateBlurMaps(Size depthSize, Size halfSize, const BlurSettings& settings,
                        BlurMaps& maps);

// The mean over a square of 2 * radius + 1 samples a side, with the running sums of
// BoxFilterInStripes in `sums`, which grows when the radius needs more. kBadArgument for a negative
// radius or one above kMaxBoxFilterRadius, or kNoMemory; `destination` is then untouched.
Status Engine_BoxFilter(ThreadPool* pool, ConstPlane<uint8_t> source, Plane<uint8_t> destination,
                        int radius, OwnedPlane<uint32_t>& sums);

// Makes this frame's `halfMap`, and remembers it for the next frame. Fails only when the map filter
// needs more memory than it was given, and then leaves `halfMap` and the remembered map alone.
Status UpdateBlurMap(ThreadPool* pool, ConstPlane<uint8_t> depth, const BlurRange& range,
                     int blurLevel, const BlurSettings& settings, BlurMaps& maps);

// Remembers a frame without any blur, so that the blur fades in when it returns.
void RememberSharpFrame(BlurMaps& maps);

}  // namespace luvolens
