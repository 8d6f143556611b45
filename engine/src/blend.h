// Mixes two images by a weight or by a blur map, whose values run from 0, sharp, to 255.
#pragma once

#include <cstdint>

#include "common/image_desc.h"
#include "common/plane.h"
#include "common/thread_pool.h"

namespace luvolens {

// Keeps the share `weight` (0 to 1, in steps of 1/128) of `current` and takes the rest from
// `previous`, a plane of the same size.
void Engine_TemporalBlend(Plane<uint8_t> current, ConstPlane<uint8_t> previous, float weight);

// Blends the luma and then, with Engine_BlendLevelsChroma, the chroma of two-plane images of the
// map's size. The weights sum to 255, not 256, so that the complement is a bitwise not.
void Engine_BlendLevelsLuma(ThreadPool* pool, const ImageDesc& sharp, const ImageDesc& blurred,
                            ImageDesc& out, ConstPlane<uint8_t> map);

// A pair follows the map value of its top left luma sample. A trailing half pair is left out.
void Engine_BlendLevelsChroma(ThreadPool* pool, const ImageDesc& sharp, const ImageDesc& blurred,
                              ImageDesc& out, ConstPlane<uint8_t> map);

// Copies into `result` each 2 x 2 block of `source` whose value in `halfMap` is at most
// `threshold`, which counts as at least 1.
void Engine_RestoreSharp(ThreadPool* pool, ConstPlane<uint8_t> source, ConstPlane<uint8_t> halfMap,
                         uint8_t threshold, Plane<uint8_t> result);

}  // namespace luvolens
