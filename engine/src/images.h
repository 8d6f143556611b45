// The engine's images: the formats it handles, their allocation, and the simplest passes over them.
#pragma once

#include <array>
#include <cstdint>

#include "common/image_desc.h"

namespace luvolens {

// Into how many stripes the engine cuts its pixel work.
inline constexpr int kEngineStripes = 8;

// The bytes of one pixel of an interleaved chroma plane.
inline constexpr int kPairChannels = 2;

// One output level for each input level.
using ByteTable = std::array<uint8_t, 256>;

constexpr bool IsEngineFormat(uint32_t format) {
  return format == FMT_GRAY || IsTwoPlaneYuv(format) || format == FMT_YUV420P ||
         format == kFormatYuv420PAlias;
}

// Replaces `image` by one without row padding, whose pixels are not set; no planes after kNoMemory.
// A format that the engine does not handle takes only the format and size, and keeps the planes.
Status Engine_AllocImage(Size size, uint32_t format, OwnedImage& image);

// Copies between images of one size and plane layout, or the luma alone when either is FMT_GRAY. A
// plane that is null or shared is skipped. Where the pitches agree the padding is copied too.
void Engine_CopyImage(ImageDesc& dst, const ImageDesc& src);

// Looks every sample up in `table`. The planes have the same size, and may be the same plane.
void Engine_ApplyTable(ConstPlane<uint8_t> source, Plane<uint8_t> destination,
                       const ByteTable& table);

// Completes a plane of which the top left `written` bytes are set, by repeating the last pixel of
// each row and then the last row. Odd sizes leave such a rim, down to half a chroma pair. Without a
// whole pixel written the plane stays as it is.
void RepeatEdges(Plane<uint8_t> plane, Size written, int channels);

}  // namespace luvolens
