// Rectified images, looked up in a camera's frame through a pair of maps.
//
// The maps have the destination's size and give each of its pixels a position in the source. They
// may hold any value: every sample comes from inside its own plane and row, and where a plane is
// too small for a block its edge is repeated. A source is well formed in the planes that are read.
#pragma once

#include <cstdint>

#include "common/image_desc.h"
#include "common/plane.h"

namespace luvolens {

// For any other format the remaps write nothing.
constexpr bool CanRemap(uint32_t format) {
  return IsTwoPlaneYuv(format) || IsPackedRgb(format) || format == FMT_YUV420P ||
         format == FMT_GRAY;
}

// Reads only plane 0. YUV frames give the mean of a 4 x 4 luma block, moved inside the frame. Gray
// and RGB frames give the mean of a 2 x 2 block, or 0 where that does not lie inside.
void Remap_Gray(const ImageDesc& source, Plane<uint8_t> destination, ConstPlane<float> mapX,
                ConstPlane<float> mapY);

// Writes plane 0 of `destination`, whatever format it names. YUV frames give 2 x 2 means in the
// order of FMT_YUV24, RGB frames in their own. A gray frame gives one interpolated byte a pixel.
void Remap_Color(const ImageDesc& source, const ImageDesc& destination, ConstPlane<float> mapX,
                 ConstPlane<float> mapY);

}  // namespace luvolens
