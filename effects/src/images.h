// The effects' images: their allocation and their copy.
#pragma once

#include <cstdint>

#include "common/image_desc.h"
#include "effects/status.h"

namespace luvolens {

inline bool HasPixels(const ImageDesc* image) {
  return image != nullptr && image->plane[0] != nullptr;
}

// Gives `image` planes in one block, with pitches that are multiples of 4. Its size is `size`
// rounded down to even numbers. kBadInput for a null image or a side below 1, kNotSupported for a
// format that the effects do not know, kOutOfMemory with a null plane 0.
GlimoraStatus GlimoraImageAlloc(Size size, uint32_t format, ImageDesc* image);

// Releases the block and clears plane 0. Accepts null.
void GlimoraImageFree(ImageDesc* image);

// kBadInput for a missing image, a difference in format or size, or a plane that is missing or
// has a pitch below its row; kNotSupported for any but the gray, the packed RGB and the two-plane
// formats. Padding that both images have is copied too.
GlimoraStatus GlimoraImageCopy(ImageDesc* destination, const ImageDesc* source);

// Makes `image` one of exactly this size, odd or not, and format. Planes that fit are kept, with
// their content. False, without planes, when that cannot be had.
[[nodiscard]] bool AcquireImage(OwnedImage& image, Size size, uint32_t format);

}  // namespace luvolens
