// The median over a square window.
#pragma once

#include <cstdint>
#include <span>

#include "common/geometry.h"
#include "common/plane.h"

namespace luvolens {

// Rearranges the values so that entry size / 2 is the one that sorting would put there.
void Median_Select(std::span<uint8_t> values);

// Writes those pixels of `rows` whose whole window, of odd side `window`, lies inside the map. The
// planes have the same size and do not overlap. Windows other than 3 need memory, and write nothing
// without it.
void Median_FilterRows(ConstPlane<uint8_t> source, Plane<uint8_t> destination, int window,
                       RowRange rows);

}  // namespace luvolens
