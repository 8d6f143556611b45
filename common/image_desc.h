// Pixel formats, and what can be done with an ImageDesc whatever its format.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include <luvolens/luvolens.h>

#include "common/geometry.h"
#include "common/plane.h"
#include "common/status.h"

namespace luvolens {

// Formats beside those of the public header.
inline constexpr uint32_t FMT_BGR24 = 0x201;     // Bytes B, G, R.
inline constexpr uint32_t FMT_PACKED24 = 0x204;  // Bytes R, G, B.
inline constexpr uint32_t FMT_YUV24 = 0x401;     // Luma, second and first byte of a chroma pair.
inline constexpr uint32_t kFormatYuv420PAlias = 0x601;  // Laid out like FMT_YUV420P.

constexpr bool IsTwoPlaneYuv(uint32_t format) { return format == FMT_NV12 || format == FMT_NV21; }
constexpr bool IsPackedRgb(uint32_t format) {
  return format == FMT_BGR24 || format == FMT_PACKED24;
}

// One pixel of the three-byte formats.
using Colour = std::array<uint8_t, 3>;

inline constexpr int kMaxPlanes = 4;

// How the size of one plane follows from the size of its image.
struct PlaneShape {
  int bytesPerPixel = 0;
  int widthShift = 0;
  int heightShift = 0;

  constexpr int64_t RowBytes(int width) const {
    return int64_t{width >> widthShift} * bytesPerPixel;
  }
  constexpr int Rows(int height) const { return height >> heightShift; }
  bool operator==(const PlaneShape&) const = default;
};

struct ImageLayout {
  int planeCount = 0;  // 0 for a format without a layout.
  std::array<PlaneShape, kMaxPlanes> planes = {};
  bool growsWithSampleSize = false;  // A pixel is two samples, of a size that the caller names.

  bool operator==(const ImageLayout&) const = default;
};

// FMT_YUV24 has none: it only occurs inside stereo matching, which lays it out itself.
ImageLayout LayoutOf(uint32_t format);

constexpr Size SizeOf(const ImageDesc& image) { return {image.width, image.height}; }

// One plane of an image whose format has a layout, as rows of bytes.
Plane<uint8_t> PlaneOf(const ImageDesc& image, int index);

// The chroma of a two-plane image, a byte for each column: the pairs, and in a last odd column a
// pair's first byte alone. Plane 1 when it is set and its pitch holds a row, else the rows that
// follow the luma, at the luma's pitch.
Plane<uint8_t> ChromaBytesOf(const ImageDesc& image);

// Plane 0 with one element per pixel. The caller knows that the format fits.
inline Plane<uint8_t> LumaOf(const ImageDesc& image) {
  return {image.plane[0], SizeOf(image), image.pitch[0]};
}
inline Plane<Colour> ColoursOf(const ImageDesc& image) {
  return {reinterpret_cast<Colour*>(image.plane[0]), SizeOf(image), image.pitch[0]};
}

// Whether the descriptor can be followed: a size of at least 1, and every plane present, with a
// pitch that covers its row and no more than kMaxBlockBytes. A format without a layout is held to
// the demands of FMT_GRAY.
bool IsWellFormed(const ImageDesc& image);

// Whether the two have the same size and plane layout. FMT_NV12 and FMT_NV21 are alike.
bool HaveSameShape(const ImageDesc& a, const ImageDesc& b);

// Whether a plane of one starts where a plane of the other does.
bool SharePlanes(const ImageDesc& a, const ImageDesc& b);

// The default pitches, rounded up to a multiple of `alignment` unless that is 0. They are 0 for
// planes that the layout lacks, for a negative alignment, and where they would not fit.
void ImageDesc_ComputePitches(int32_t width, const ImageLayout& layout, int32_t pitches[kMaxPlanes],
                              int32_t alignment, int32_t bytesPerSample);

// The bytes of all planes; 0 for a format without a layout or a size that no block can have.
int32_t ImageDesc_BufferSize(int32_t height, const ImageLayout& layout,
                             const int32_t pitches[kMaxPlanes]);

// Lays the planes out back to back in `block`, and clears those that the layout lacks.
// kBadArgument for a null block, kUnsupported for a format without a layout.
Status ImageDesc_SetPlanes(int32_t height, const ImageLayout& layout, uint8_t* block,
                           const int32_t pitches[kMaxPlanes], uint8_t* planes[kMaxPlanes]);

// Gives the descriptor planes for its format and size, in one block that starts at plane[0]. It
// keeps its own pitches when pitch[0] is at least 1. Returns the bytes allocated, or 0 with a null
// plane[0].
[[nodiscard]] int32_t ImageDesc_Alloc(ImageDesc* desc, int32_t alignment);

// Releases the block at plane[0], if any, and zeroes the descriptor. Accepts null.
void ImageDesc_Free(ImageDesc* desc);

// Copies planes, padding included. `dst` takes over the pitches of `src`, so it must have been
// allocated for them; with `wholeBlock` both must come from ImageDesc_Alloc. kBadArgument when an
// image is missing or the two differ in format or size, kUnsupported when there is nothing to copy.
Status ImageDesc_CopyPixels(const ImageDesc* src, ImageDesc* dst, bool wholeBlock);

// Copies the rows of a two-plane frame, and no padding.
void ImageDesc_CopyFrameRows(const ImageDesc& src, ImageDesc& dst);

// Copies the rows of every plane that IsWellFormed checks, and no padding: the plane of FMT_GRAY
// for a format without a layout. A plane that the two share stays as it is. Both are well formed
// and of the same shape.
void CopyCheckedRows(const ImageDesc& src, ImageDesc& dst);

// A descriptor that owns the platform block at plane[0]. It serves wherever a descriptor is asked
// for; a copy of it as an ImageDesc is a view.
struct OwnedImage : ImageDesc {
  OwnedImage() : ImageDesc{} {}
  OwnedImage(OwnedImage&& other) noexcept : ImageDesc(std::exchange<ImageDesc>(other, {})) {}
  OwnedImage& operator=(OwnedImage&& other) noexcept {
    std::swap<ImageDesc>(*this, other);
    ImageDesc_Free(&other);
    return *this;
  }
  ~OwnedImage() { ImageDesc_Free(this); }

  bool HasPlanes() const { return plane[0] != nullptr; }

  // Makes this an image of the model's format and size. Planes that fit are kept, with their
  // content; new ones take the model's pitches. False, without planes, when memory runs out.
  [[nodiscard]] bool EnsureLike(const ImageDesc& model);
};

}  // namespace luvolens
