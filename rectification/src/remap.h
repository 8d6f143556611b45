// Resampling of an image through a map.
//
// A source is FMT_GRAY, FMT_BGR24, FMT_PACKED24 or FMT_NV21; any other leaves the destination as it
// is. An FMT_NV21 image whose second plane is missing, or has a pitch below its row, has its chroma
// right behind its luma. One of odd width has a lone first byte of a chroma pair in its last
// column, which a remap writes as it writes pairs.
//
// A position is out of range when it is not finite, or when the 2 x 2 block that it truncates to
// does not lie in the source. FMT_NV21 gives up two more columns and rows, for its chroma's sake.
#pragma once

#include "common/image_desc.h"
#include "rectification/maps.h"

namespace luvolens {

enum class RemapMode {
  kMean = 1,      // Of the 2 x 2 block. Out of range is black.
  kBilinear = 2,  // Out of range is black, but left as it is in FMT_NV21.
};

// In the first plane. Formats that rectification does not handle count as 1.
constexpr int BytesPerPixel(uint32_t format) {
  return IsPackedRgb(format) || format == FMT_YUV24 ? 3 : 1;
}

// Whether the map covers the destination's columns, and the destination has room for the map's rows
// in the source's format.
bool CanRemap(const ImageDesc& src, Size mapSize, const ImageDesc& dst);

// Writes as many rows as the map has. kBadInput unless CanRemap, else a launcher's results.
RectifyStatus ROVINTE_RemapImage(const ImageDesc& src, const RectifyMap& map, ImageDesc& dst,
                                 RemapMode mode);

// The mean, for all of `dst`, on the calling thread. An FMT_NV21 source gives three bytes per
// pixel, its luma and its chroma pair, and leaves those out of range as they are. kBadInput when
// `dst` has no room for its pixels or the map does not cover it.
RectifyStatus ROVINTE_RemapMeanSingle(const ImageDesc& src, const RectifyMap& map, ImageDesc& dst);

// The opposite direction: adds each pixel to the 2 x 2 block at its position in the map, or to the
// nearest one, and writes the means. Pixels that nothing reaches become 0. The map has the size of
// `in`. kBadInput when that is below 2 x 2 or larger than `out` or the map, kNoResources.
RectifyStatus ROVINTE_SplatRemapGray(ConstPlane<uint8_t> in, Plane<uint8_t> out,
                                     const RectifyMap& map);

}  // namespace luvolens
