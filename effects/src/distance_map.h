// How far each pixel of a mask lies from the subject.
#pragma once

#include <cstdint>

#include "common/image_desc.h"
#include "common/plane.h"
#include "effects/status.h"

namespace luvolens {

// The steps along rows and columns to the nearest 0 of the mask, up to 255; without any 0, that is
// the distance everywhere. The planes have one size, of at least 1 x 1, and may be the same. After
// kOutOfMemory the distances are untouched.
GlimoraStatus ComputeDistanceMap(ConstPlane<uint8_t> mask, Plane<uint8_t> distances);

// The same into an image that is kept from call to call. It becomes FMT_GRAY, of the mask's size.
GlimoraStatus UpdateDistanceImage(const ImageDesc& mask, OwnedImage& distances);

}  // namespace luvolens
