/*
 * Builds the reduced levels of a frame, blurs the smallest and doubles results back up. Data runs
 * from the frame to `halfLevel` to `quarterLevel`, then through `quarterBlurred` to `halfBlurred`;
 * `halfBlend` must be filled elsewhere before it is doubled into the result. The levels keep
 * chroma as pairs, so only the full-size frame can need the planar branches.
 */
#include "engine/src/pyramid.h"

#include "engine/src/gauss_blur.h"
#include "engine/src/images.h"
#include "engine/src/resample.h"

namespace luvolens {
namespace {

bool HasChromaPairs(const ImageDesc& image) { return LayoutOf(image.format).planeCount == 2; }

void HalveImage(ThreadPool* pool, const ImageDesc& image, ImageDesc& level) {
  Engine_DownsampleLuma2x(pool, LumaOf(image), LumaOf(level));
  if (HasChromaPairs(image)) {
    Engine_DownsampleChroma2x(pool, PlaneOf(image, 1), PlaneOf(level, 1));
  } else {
    // Planar chroma is thinned to one sample per block, not averaged, and without the pool.
    Engine_InterleaveChromaHalf(PlaneOf(image, 1), PlaneOf(image, 2), PlaneOf(level, 1));
  }
}

void DoubleImage(ThreadPool* pool, const ImageDesc& level, ImageDesc& image) {
  Engine_UpsampleLuma2x(pool, LumaOf(level), LumaOf(image));
  if (HasChromaPairs(image)) {
    Engine_UpsampleChroma2x(pool, PlaneOf(level, 1), PlaneOf(image, 1));
  } else {
    Engine_UpsampleChromaPlanar2x(pool, PlaneOf(level, 1), PlaneOf(image, 1), PlaneOf(image, 2));
  }
}

}  // namespace

Status AllocatePyramid(Size frameSize, Pyramid& pyramid) {
  // Sizes are halved in two steps, as the levels are. A width of 15 gives 7, then 3; doubling 3
  // yields 6, and the upsampler repeats the edge for the seventh column.
  const Size half = frameSize / 2;
  const Size quarter = half / 2;
  for (OwnedImage* level : {&pyramid.halfLevel, &pyramid.halfBlurred, &pyramid.halfBlend}) {
    if (Engine_AllocImage(half, FMT_NV21, *level) != kOk) return kNoMemory;
  }
  for (OwnedImage* level : {&pyramid.quarterLevel, &pyramid.quarterBlurred}) {
    if (Engine_AllocImage(quarter, FMT_NV21, *level) != kOk) return kNoMemory;
  }
  pyramid.rowBuffer = OwnedPlane<uint16_t>::Allocate(BlurRowBufferSize(quarter.width));
  return pyramid.rowBuffer ? kOk : kNoMemory;
}

void Engine_BuildPyramid(ThreadPool* pool, const ImageDesc& main, Pyramid& pyramid) {
  HalveImage(pool, main, pyramid.halfLevel);
  HalveImage(pool, pyramid.halfLevel, pyramid.quarterLevel);
}

void Engine_BlurPyramid(ThreadPool* pool, const BlurKernels& kernels, Pyramid& pyramid) {
  const ImageDesc& sharp = pyramid.quarterLevel;
  const ImageDesc& blurred = pyramid.quarterBlurred;
  // Both blurs use the same row buffer, so they must run one after the other. It is sized for nine
  // rows per stripe, of which the chroma filter needs five.
  Engine_BlurLuma9(pool, LumaOf(sharp), LumaOf(blurred), kernels.kernel9, pyramid.rowBuffer);
  Engine_BlurChroma5(pool, PlaneOf(sharp, 1), PlaneOf(blurred, 1), kernels.kernel5,
                     pyramid.rowBuffer);
  DoubleImage(pool, blurred, pyramid.halfBlurred);
}

void Engine_UpsampleResult(ThreadPool* pool, const Pyramid& pyramid, ImageDesc& result) {
  DoubleImage(pool, pyramid.halfBlend, result);
}

}  // namespace luvolens
