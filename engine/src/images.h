// The engine's images: the formats it handles, their allocation and their copy.
#pragma once

#include <array>
#include <cstdint>

#include "common/image_desc.h"

namespace luvolens {

// Into how many stripes the engine cuts its pixel work.
inline constexpr int kEngineStripes = 8;

// One output level for each input level.
using ByteTable = std::array<uint8_t, 256>;

constexpr bool IsEngineFormat(uint32_t format) {
  return format == FMT_GRAY || IsTwoPlaneYuv(format) || format == FMT_YUV420P ||
         format == kFormatYuv420PAlias;
}

// Replaces `image` by one without row padding, whose pixels are not set. It has its format and size
// in any case, but no planes after kNoMemory or for a format that the engine does not handle.
[[nodiscard]] Status Engine_AllocImage(Size size, uint32_t format, OwnedImage& image);

// Copies between images of one size and plane layout, or the luma alone when either is FMT_GRAY. A
// plane that is null or shared is skipped. Where the pitches agree the padding is copied too.
void Engine_CopyImage(ImageDesc& dst, const ImageDesc& src);

}  // namespace luvolens
