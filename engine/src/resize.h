// Bilinear resize of one plane of samples or of chroma pairs, with 7-bit weights and one rounding.
#pragma once

#include <array>
#include <cstdint>

#include "common/geometry.h"
#include "common/memory.h"
#include "common/plane.h"
#include "common/status.h"
#include "common/stripes.h"

namespace luvolens {

// Where one destination row or column comes from.
struct ResizeTap {
  int32_t index;   // The first of its two source samples.
  int32_t weight;  // The share of the second, in 128ths. At 0 the second is not read.

  bool operator==(const ResizeTap&) const = default;
};

// The column taps of eight neighbouring values, as one load and one shuffle.
struct ResizeGather {
  int32_t offset;                   // Of the 16 source bytes that hold all their samples.
  std::array<uint8_t, 16> shuffle;  // For each value, where its two samples lie among those.
  std::array<uint16_t, 8> weights;
};

// Everything that a resize between two sizes needs. One resize at a time may use it.
struct ResizeTable {
  Size sourceSize;  // Widths count pixels: pairs, with two channels.
  Size destinationSize;
  int channels = 0;  // 0 until the table has been built.
  int stripes = 0;

  Buffer<ResizeTap> columns;
  Buffer<ResizeTap> rows;
  Buffer<ResizeGather> gathers;
  int gatherCount = 0;  // For the leading values of a row, as far as their samples lie close.
  Buffer<uint16_t> intermediates;  // Two horizontally resized rows for each stripe.
};

// Prepares `table` for 1 or 2 channels and sizes of at least 1 x 1. It keeps its memory where that
// suffices. After kNoMemory the table counts as not built.
Status Engine_BuildResizeTable(Size sourceSize, int channels, Size destinationSize, int stripes,
                               ResizeTable& table);

// The planes are rows of bytes, of the sizes that the table was built for, and do not overlap.
// Planes of equal size are copied whatever the table; otherwise one that is not built does nothing.
void Engine_ResizePlane(ThreadPool* pool, ConstPlane<uint8_t> source, Plane<uint8_t> destination,
                        ResizeTable& table);

}  // namespace luvolens
