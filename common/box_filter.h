// The mean over a square of 2 * radius + 1 samples a side, with edge samples repeated outward. Its
// cost per sample does not depend on the radius.
//
// The filter slides a window of rows down the plane and keeps running sums of it: entry i is the
// sum, over the window's rows, of the first i samples of each row extended by `radius` at either
// end.
#pragma once

#include <cstdint>

#include "common/geometry.h"
#include "common/plane.h"
#include "common/thread_pool.h"

namespace luvolens {

// The widest window whose sums still fit 32 bits: (2 * radius + 1)^2 samples of 255.
inline constexpr int kMaxBoxFilterRadius = 2047;

// How many running sums a stripe needs.
constexpr int BoxFilterSumCount(int width, int radius) { return width + 2 * radius + 1; }

// Adds a row to the window.
void BoxFilter_AddRow(uint32_t* sums, const uint8_t* row, int width, int radius);

// Moves the window on by one row.
void BoxFilter_SlideRow(uint32_t* sums, const uint8_t* enteringRow, const uint8_t* leavingRow,
                        int width, int radius);

// Filters some rows. The planes have the same size, at least 1 x 1, and do not overlap.
void BoxFilterRows(ConstPlane<uint8_t> source, Plane<uint8_t> destination, int radius,
                   RowRange rows, uint32_t* sums);

// Filters the plane in one stripe for each row of `sums`, whose width is at least
// BoxFilterSumCount.
void BoxFilterInStripes(ThreadPool* pool, ConstPlane<uint8_t> source, Plane<uint8_t> destination,
                        int radius, Plane<uint32_t> sums);

}  // namespace luvolens
