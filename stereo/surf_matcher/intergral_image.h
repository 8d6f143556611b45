// Summed-area tables, for the feature detector and the census transform.
#pragma once

#include <cstdint>

#include "common/plane.h"

namespace luvolens {

// Sets each entry to the sum, modulo 2^32, of the pixels at or above it and at or left of it. The
// planes have the same size.
void IntegralImage_U32(ConstPlane<uint8_t> source, Plane<uint32_t> integral);

}  // namespace luvolens
