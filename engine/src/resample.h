// Halves and doubles planes.
//
// All planes are rows of bytes; a source's trailing half pair is not read. Halving fills a
// destination of half the source's pixels, rounded down. Doubling needs a source of at least one
// pixel, and fills what its destination has beyond twice that by repeating the edge.
#pragma once

#include <cstdint>

#include "common/plane.h"
#include "common/thread_pool.h"

namespace luvolens {

// The rounded mean of each 2 x 2 block.
void Engine_DownsampleLuma2x(ThreadPool* pool, ConstPlane<uint8_t> source,
                             Plane<uint8_t> destination);
void Engine_DownsampleChroma2x(ThreadPool* pool, ConstPlane<uint8_t> sourcePairs,
                               Plane<uint8_t> destinationPairs);

// The top left sample of each 2 x 2 block of two planes, as pairs.
void Engine_InterleaveChromaHalf(ConstPlane<uint8_t> first, ConstPlane<uint8_t> second,
                                 Plane<uint8_t> destinationPairs);

// Bilinear with pixel centres aligned, which makes the weights 3 : 1 each way.
void Engine_UpsampleLuma2x(ThreadPool* pool, ConstPlane<uint8_t> source,
                           Plane<uint8_t> destination);

// These keep the source's samples at the even positions, and put midpoints between them.
void Engine_UpsampleMap2x(ThreadPool* pool, ConstPlane<uint8_t> source, Plane<uint8_t> destination);
void Engine_UpsampleChroma2x(ThreadPool* pool, ConstPlane<uint8_t> sourcePairs,
                             Plane<uint8_t> destinationPairs);
void Engine_UpsampleChromaPlanar2x(ThreadPool* pool, ConstPlane<uint8_t> sourcePairs,
                                   Plane<uint8_t> first, Plane<uint8_t> second);

}  // namespace luvolens
