// Filters of one 8-bit plane. Source and destination have one size, of at least 1 x 1, and do not
// overlap. Without a pool the work runs on the caller's thread.
#pragma once

#include <cstdint>

#include "common/box_filter.h"
#include "common/plane.h"
#include "effects/status.h"

namespace luvolens {

// The minimum of each pixel's 3 x 3 neighbourhood, as far as that lies inside the plane.
GlimoraStatus Erode3x3Parallel(ThreadPool* pool, int strips, ConstPlane<uint8_t> source,
                               Plane<uint8_t> destination);

// The mean over a square of 2 * radius + 1 pixels a side; common/box_filter.h has its steps.
GlimoraStatus BoxFilterParallel(ThreadPool* pool, ConstPlane<uint8_t> source,
                                Plane<uint8_t> destination, int radius);
inline constexpr auto& BoxRowAdd = BoxFilter_AddRow;
inline constexpr auto& BoxRowUpdate = BoxFilter_SlideRow;

}  // namespace luvolens
