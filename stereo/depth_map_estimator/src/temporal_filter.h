// Steadies a disparity map by blending it with the one before.
#pragma once

#include <cstdint>

#include "common/image_desc.h"
#include "common/plane.h"

namespace luvolens {

// Blends each pixel with a colour-weighted mean of the 3 x 3 history pixels where its content was.
// The scene has moved by (dx, dy) pixels since, of which only the whole part counts. `blend`, in
// 0..1, is the share of the new value. The planes have the same size.
void Temporal_Filter(Plane<uint8_t> map, ConstPlane<Colour> colours, ConstPlane<uint8_t> historyMap,
                     ConstPlane<Colour> historyColours, float dx, float dy, float blend);

}  // namespace luvolens
