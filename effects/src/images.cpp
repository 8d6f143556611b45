/*
 * Turns a size and a format into one block of memory that holds an image's planes back to back,
 * and copies, releases and reuses such images. BlockLayoutOf holds the byte layout of each format;
 * the allocator sizes the block from its answer and points the planes into it. Plane 0 is both the
 * start of the block and the sign that the image has pixels, so the release needs nothing else.
 * AcquireImage builds on the allocator and the release to give odd sizes and to keep a block that
 * already matches.
 */
#include "effects/src/images.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/arithmetic.h"

namespace luvolens {
namespace {

constexpr int64_t kPitchMultiple = 4;

struct PlaneExtent {
  int64_t pitch;
  int64_t rows;
};

// The first plane, and the one or two alike that follow it.
struct BlockLayout {
  PlaneExtent first = {};
  int chromaPlanes = 0;
  PlaneExtent chroma = {};
};

// Rounds up to the next multiple of 4: 5 gives 8 / 4 * 4 = 8, and 8 stays 8.
int64_t Padded(int64_t bytes) {
  return (bytes + kPitchMultiple - 1) / kPitchMultiple * kPitchMultiple;
}

// `even` has even sides.
std::optional<BlockLayout> BlockLayoutOf(Size even, uint32_t format) {
  const int64_t width = even.width;
  const int64_t rows = even.height;
  const PlaneExtent luma = {Padded(width), rows};
  // clang-format off
  switch (format) {
    case FMT_GRAY:                      return BlockLayout{luma};
    // Twice an even width is a multiple of 4 already, so this pitch needs no padding.
    case 0x501: case 0x503:             return BlockLayout{{2 * width, rows}};
    case FMT_BGR24: case FMT_PACKED24:  return BlockLayout{{Padded(3 * width), rows}};
    case 0x305:                         return BlockLayout{{4 * width, rows}};
    // A chroma row holds width / 2 pairs of bytes, as many bytes as a luma row, and so shares its
    // pitch.
    case FMT_NV12: case FMT_NV21:       return BlockLayout{luma, 1, {luma.pitch, rows / 2}};
    case 0x803: case 0x804:             return BlockLayout{luma, 1, luma};
    case kFormatYuv420PAlias:           return BlockLayout{luma, 2, {Padded(width / 2), rows / 2}};
    case 0x603:                         return BlockLayout{luma, 2, {Padded(width / 2), rows}};
    default:                            return std::nullopt;
  }
  // clang-format on
}

}  // namespace

GlimoraStatus GlimoraImageAlloc(Size size, uint32_t format, ImageDesc* image) {
  if (image == nullptr || size.width < 1 || size.height < 1) return GlimoraStatus::kBadInput;
  const Size even = {RoundDownToMultiple(size.width, 2), RoundDownToMultiple(size.height, 2)};
  const std::optional<BlockLayout> layout = BlockLayoutOf(even, format);
  if (!layout) return GlimoraStatus::kNotSupported;

  // Overwrites the pointer without releasing anything, so a block that the image still owns must
  // be freed before the call. The exits above leave the image untouched.
  image->plane[0] = nullptr;
  if (even.area() > kMaxBlockBytes) return GlimoraStatus::kOutOfMemory;
  const int64_t firstBytes = layout->first.pitch * layout->first.rows;
  const int64_t chromaBytes = layout->chroma.pitch * layout->chroma.rows;
  auto* block = static_cast<uint8_t*>(
      PlatformMemory::Allocate(firstBytes + layout->chromaPlanes * chromaBytes));
  if (block == nullptr) return GlimoraStatus::kOutOfMemory;

  *image = {format, even.width, even.height, {block}, {static_cast<int32_t>(layout->first.pitch)}};
  // For kFormatYuv420PAlias at 6 x 4, luma takes 4 rows of 8 bytes and each chroma plane 2 rows of
  // 4, so the planes start at bytes 0, 32 and 40 of a block of 48.
  for (int i = 0; i < layout->chromaPlanes; ++i) {
    image->plane[1 + i] = block + firstBytes + i * chromaBytes;
    image->pitch[1 + i] = static_cast<int32_t>(layout->chroma.pitch);
  }
  return GlimoraStatus::kSuccess;
}

void GlimoraImageFree(ImageDesc* image) {
  // Only plane 0 is cleared. The other plane pointers keep their old values and must not be used
  // afterwards.
  if (image != nullptr) PlatformMemory::Free(std::exchange(image->plane[0], nullptr));
}

GlimoraStatus GlimoraImageCopy(ImageDesc* destination, const ImageDesc* source) {
  if (!HasPixels(destination) || !HasPixels(source)) return GlimoraStatus::kBadInput;
  const uint32_t format = source->format;
  if (destination->format != format || SizeOf(*destination) != SizeOf(*source))
    return GlimoraStatus::kBadInput;
  if (format != FMT_GRAY && !IsPackedRgb(format) && !IsTwoPlaneYuv(format))
    return GlimoraStatus::kNotSupported;
  if (!IsWellFormed(*destination) || !IsWellFormed(*source)) return GlimoraStatus::kBadInput;

  for (int i = 0; i < LayoutOf(format).planeCount; ++i) {
    // The smaller pitch still covers a whole row, as both images are well formed by now. With
    // pitches of 640 and 704, 640 bytes of each row are copied.
    const Size bytes = {std::min(source->pitch[i], destination->pitch[i]),
                        PlaneOf(*source, i).height()};
    CopyPlane<uint8_t>({source->plane[i], bytes, source->pitch[i]},
                       {destination->plane[i], bytes, destination->pitch[i]});
  }
  return GlimoraStatus::kSuccess;
}

bool AcquireImage(OwnedImage& image, Size size, uint32_t format) {
  if (image.HasPlanes() && image.format == format && SizeOf(image) == size) return true;
  // Comes before the checks that can fail, so that every false return leaves the image without
  // planes, even where the allocator does not touch it.
  GlimoraImageFree(&image);
  if (size.width < 1 || size.height < 1) return false;

  // The allocator rounds down, so it is asked for one more each way. The image uses what it needs.
  const Size room = {SaturateToInt(size.width + 1LL), SaturateToInt(size.height + 1LL)};
  if (GlimoraImageAlloc(room, format, &image) != GlimoraStatus::kSuccess) return false;
  // A side of 5 asked for 6 and got 6, a side of 6 asked for 7 and got 6. The exact size replaces
  // the allocator's, while the pitches stay.
  image.width = size.width;
  image.height = size.height;
  return true;
}

}  // namespace luvolens
