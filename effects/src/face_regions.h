// Widens a mask's subject about the heads, where a mask tends to cut off hair and ears.
#pragma once

#include <cstdint>
#include <span>

#include "common/plane.h"
#include "effects/glimora.h"

namespace luvolens {

// About each face, sets the mask to 0 where the distance to the subject is from 1 to `growth`. The
// planes have one size. A face's position and size are multiplied by `scale`, by its weight and by
// the weights of the faces before it. A face of an unknown code has no region.
void GrowFaceRegions(Plane<uint8_t> mask, ConstPlane<uint8_t> distances,
                     std::span<const FaceRect> faces, float scale, int growth);

}  // namespace luvolens
