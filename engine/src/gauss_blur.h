// Small Gaussian kernels with 8-bit taps, and the separable filters that apply them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/geometry.h"
#include "common/plane.h"
#include "common/thread_pool.h"
#include "engine/src/images.h"

namespace luvolens {

// Symmetric, in 256ths. The filters read the centre tap and those after it.
using Kernel9 = std::array<uint8_t, 9>;
using Kernel5 = std::array<uint8_t, 5>;

// Fills up to nine taps, an odd number, so that they sum to 256; a lone centre tap stays at 255. An
// even number of taps has no centre, and is left as it is.
void Engine_BuildGaussKernel(std::span<uint8_t> kernel, float sigma);

// The size of the row buffer that both filters need for planes `width` bytes wide.
constexpr Size BlurRowBufferSize(int width) {
  return {width, kEngineStripes * static_cast<int>(Kernel9().size())};
}

// Both filters take two planes of one size that do not overlap, round once after both passes, and
// repeat the edge rows outward.

// A tap that falls beside the row takes the centre sample.
void Engine_BlurLuma9(ThreadPool* pool, ConstPlane<uint8_t> source, Plane<uint8_t> destination,
                      const Kernel9& kernel, Plane<uint16_t> rowBuffer);

// A tap that falls beside the row takes the edge pair. A trailing half pair is left out.
void Engine_BlurChroma5(ThreadPool* pool, ConstPlane<uint8_t> sourcePairs,
                        Plane<uint8_t> destinationPairs, const Kernel5& kernel,
                        Plane<uint16_t> rowBuffer);

}  // namespace luvolens
