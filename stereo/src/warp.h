// An image seen through a homography.
#pragma once

#include <cstdint>

#include "common/geometry.h"
#include "common/matrix3.h"
#include "common/plane.h"

namespace luvolens {

// `homography` takes a destination pixel, less `offset`, to the source position that is
// interpolated for it. The planes are rows of bytes, `channels` to a pixel; the source has at least
// 2 x 2 pixels.
//
// With one channel, positions beyond the source take the nearest inner cell. With more, such pixels
// receive the `channels` bytes of `border`, or stay as they are when that is null.
void KELVANE_WarpHomography(ConstPlane<uint8_t> source, Plane<uint8_t> destination,
                            const Matrix3& homography, int channels, Point offset = {},
                            const uint8_t* border = nullptr);

}  // namespace luvolens
