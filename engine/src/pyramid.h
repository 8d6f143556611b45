// The frame at half and quarter size. Blurring the quarter gives a wide blur for a sixteenth of the
// work; it is mixed with the sharp frame at half size, and the mix is doubled.
#pragma once

#include <cstdint>

#include "common/image_desc.h"
#include "common/thread_pool.h"
#include "engine/src/blur_plan.h"

namespace luvolens {

// FMT_NV21 images. Each halving of a size rounds down.
struct Pyramid {
  OwnedImage halfLevel;
  OwnedImage quarterLevel;
  OwnedImage quarterBlurred;
  OwnedImage halfBlurred;
  OwnedImage halfBlend;
  OwnedPlane<uint16_t> rowBuffer;
};

// Frames are at least 8 x 8, which leaves the quarter level one chroma pair.
Status AllocatePyramid(Size frameSize, Pyramid& pyramid);

// Fills `halfLevel` and `quarterLevel` from a frame with two or three planes.
void Engine_BuildPyramid(ThreadPool* pool, const ImageDesc& main, Pyramid& pyramid);

// Fills `quarterBlurred` and `halfBlurred` from `quarterLevel`.
void Engine_BlurPyramid(ThreadPool* pool, const BlurKernels& kernels, Pyramid& pyramid);

// Fills a frame with two or three planes from `halfBlend`.
void Engine_UpsampleResult(ThreadPool* pool, const Pyramid& pyramid, ImageDesc& result);

}  // namespace luvolens
