/*
 * Describes how each pixel format splits into planes, and sizes, allocates, checks and copies
 * images by that description. LayoutOf is the one table of formats; the other functions take its
 * result, or a layout from the caller, and loop over the planes. Allocation runs from pitches to
 * total size to plane pointers, all inside one block that plane[0] owns. Failures come back as 0,
 * false or a status.
 */
#include "common/image_desc.h"

#include <algorithm>

#include "common/arithmetic.h"
#include "common/memory.h"

namespace luvolens {
namespace {

constexpr PlaneShape kFull = {.bytesPerPixel = 1};
constexpr PlaneShape kHalfWidth = {.bytesPerPixel = 1, .widthShift = 1};
// Also fits interleaved chroma: two bytes for every second pixel make one byte per pixel of width.
constexpr PlaneShape kHalfHeight = {.bytesPerPixel = 1, .heightShift = 1};
constexpr PlaneShape kHalfBoth = {.bytesPerPixel = 1, .widthShift = 1, .heightShift = 1};

constexpr ImageLayout SinglePlane(int bytesPerPixel) {
  return {.planeCount = 1, .planes = {PlaneShape{.bytesPerPixel = bytesPerPixel}}};
}

constexpr ImageLayout ThreePlanes(PlaneShape chroma) {
  return {.planeCount = 3, .planes = {kFull, chroma, chroma}};
}

int64_t PlaneBytes(const PlaneShape& shape, int32_t height, int32_t pitch) {
  // Widened before multiplying, so callers can compare the product with kMaxBlockBytes. Padding
  // counts, even behind the last row.
  return int64_t{shape.Rows(height)} * pitch;
}

// The layout that IsWellFormed holds an image of this format to.
ImageLayout CheckedLayoutOf(uint32_t format) {
  // An unknown format is treated as one plane with a byte per pixel, rather than refused.
  const ImageLayout layout = LayoutOf(format);
  return layout.planeCount == 0 ? LayoutOf(FMT_GRAY) : layout;
}

// In bytes and rows.
Size PlaneSize(const PlaneShape& shape, Size imageSize) {
  return {static_cast<int32_t>(shape.RowBytes(imageSize.width)), shape.Rows(imageSize.height)};
}

// The rows are those of the source's size.
void CopyRowsAs(const ImageLayout& layout, const ImageDesc& src, ImageDesc& dst) {
  for (int i = 0; i < layout.planeCount; ++i) {
    const Size size = PlaneSize(layout.planes[i], SizeOf(src));
    CopyPlane<uint8_t>({src.plane[i], size, src.pitch[i]}, {dst.plane[i], size, dst.pitch[i]});
  }
}

int32_t AlignedPitch(int64_t rowBytes, int32_t alignment) {
  if (alignment < 0) return 0;
  // An alignment of 0 or 1 adds no padding, and others need not be powers of two. A row of 1082
  // bytes aligned to 64 gives 1145 / 64 * 64 = 1088.
  const int64_t step = std::max(alignment, 1);
  const int64_t pitch = (rowBytes + step - 1) / step * step;
  return InRange(pitch, 0, kMaxBlockBytes) ? static_cast<int32_t>(pitch) : 0;
}

}  // namespace

ImageLayout LayoutOf(uint32_t format) {
  // clang-format off
  switch (format) {
    case FMT_NV12: case FMT_NV21: case 0x805:
      return {.planeCount = 2, .planes = {kFull, kHalfHeight}};
    case FMT_YUV420P: case kFormatYuv420PAlias:
      return ThreePlanes(kHalfBoth);
    case 0x602:
      return ThreePlanes(kHalfHeight);
    case 0x603:
      return ThreePlanes(kHalfWidth);
    case 0x604:
      return ThreePlanes(kFull);
    case FMT_GRAY:
      return SinglePlane(1);
    case 0x101: case 0x105: case 0xC02:
      return SinglePlane(2);
    case 0x501: case 0xD09: case 0xD0A: case 0xD0B: case 0xD0C: case 0xE81:
      // Two bytes per pixel is the size at one byte per sample. Only ImageDesc_ComputePitches
      // scales it, so the checks and row copies here still count two.
      return {.planeCount = 1, .planes = SinglePlane(2).planes, .growsWithSampleSize = true};
    case FMT_BGR24: case FMT_PACKED24:
      return SinglePlane(3);
    case 0x302: case 0x304: case 0x305:
      return SinglePlane(4);
    default:
      return {};
  }
  // clang-format on
}

// The view's width is in bytes: 640 pixels of FMT_BGR24 make it 1920.
Plane<uint8_t> PlaneOf(const ImageDesc& image, int index) {
  const Size size = PlaneSize(LayoutOf(image.format).planes[index], SizeOf(image));
  return {image.plane[index], size, image.pitch[index]};
}

Plane<uint8_t> ChromaBytesOf(const ImageDesc& image) {
  // Without a usable second plane, the chroma is taken to follow the last luma row at the luma's
  // pitch. With a pitch of 704 and 480 rows it starts at byte 337920.
  const bool separate = image.plane[1] != nullptr && image.pitch[1] >= image.width;
  uint8_t* first = separate ? image.plane[1] : LumaOf(image).Row(image.height);
  return {first, {image.width, image.height / 2}, image.pitch[separate ? 1 : 0]};
}

bool IsWellFormed(const ImageDesc& image) {
  if (image.width < 1 || image.height < 1) return false;
  const ImageLayout layout = CheckedLayoutOf(image.format);

  for (int i = 0; i < layout.planeCount; ++i) {
    const PlaneShape& shape = layout.planes[i];
    if (image.plane[i] == nullptr || image.pitch[i] < shape.RowBytes(image.width)) return false;
    // The limit applies to each plane alone, not to their sum, since planes may lie in separate
    // blocks.
    if (PlaneBytes(shape, image.height, image.pitch[i]) > kMaxBlockBytes) return false;
  }
  return true;
}

// Compares layouts, not formats, so NV12 and NV21 match. Pitches are ignored.
bool HaveSameShape(const ImageDesc& a, const ImageDesc& b) {
  return SizeOf(a) == SizeOf(b) && LayoutOf(a.format) == LayoutOf(b.format);
}

// Finds equal start addresses only, at any pair of plane indices; planes that overlap with
// different starts go unnoticed.
bool SharePlanes(const ImageDesc& a, const ImageDesc& b) {
  const std::span planesOfA(a.plane, LayoutOf(a.format).planeCount);
  const std::span planesOfB(b.plane, LayoutOf(b.format).planeCount);
  return std::find_first_of(planesOfA.begin(), planesOfA.end(), planesOfB.begin(),
                            planesOfB.end()) != planesOfA.end();
}

void ImageDesc_ComputePitches(int32_t width, const ImageLayout& layout, int32_t pitches[kMaxPlanes],
                              int32_t alignment, int32_t bytesPerSample) {
  const int32_t sampleSize = layout.growsWithSampleSize ? bytesPerSample : 1;
  for (int i = 0; i < kMaxPlanes; ++i) {
    pitches[i] = AlignedPitch(layout.planes[i].RowBytes(width) * sampleSize, alignment);
  }
}

int32_t ImageDesc_BufferSize(int32_t height, const ImageLayout& layout,
                             const int32_t pitches[kMaxPlanes]) {
  if (height < 1) return 0;
  int64_t total = 0;
  for (int i = 0; i < layout.planeCount; ++i) {
    total += PlaneBytes(layout.planes[i], height, pitches[i]);
    // A negative pitch could cancel out another plane's bytes in the total, so it is tested by
    // itself. For NV21 with 480 rows and both pitches 704, the total is 337920 + 168960 = 506880.
    if (pitches[i] < 0 || total > kMaxBlockBytes) return 0;
  }
  return static_cast<int32_t>(total);
}

Status ImageDesc_SetPlanes(int32_t height, const ImageLayout& layout, uint8_t* block,
                           const int32_t pitches[kMaxPlanes], uint8_t* planes[kMaxPlanes]) {
  if (block == nullptr) return kBadArgument;
  if (layout.planeCount == 0) return kUnsupported;

  // Planes that the layout does not use become null; the used ones follow each other without gaps.
  std::fill_n(planes, kMaxPlanes, nullptr);
  for (int i = 0; i < layout.planeCount; ++i) {
    planes[i] = block;
    block += PlaneBytes(layout.planes[i], height, pitches[i]);
  }
  return kOk;
}

int32_t ImageDesc_Alloc(ImageDesc* desc, int32_t alignment) {
  const ImageLayout layout = LayoutOf(desc->format);
  ImageDesc image = *desc;
  // The work happens on a copy, so a failure leaves the caller's other fields as they were, with
  // plane[0] null. A block still held there is not freed, so it must be released first.
  desc->plane[0] = nullptr;
  // A first pitch that is already set keeps all the given pitches, and `alignment` is then
  // ignored.
  if (image.pitch[0] < 1) {
    ImageDesc_ComputePitches(image.width, layout, image.pitch, alignment, /*bytesPerSample=*/1);
    if (image.pitch[0] < 1) return 0;
  }

  const int32_t bytes = ImageDesc_BufferSize(image.height, layout, image.pitch);
  auto* block = static_cast<uint8_t*>(PlatformMemory::Allocate(bytes));
  // An unknown format or invalid size gives 0 bytes and hence a null block, which is refused here
  // along with exhausted memory. A block that was obtained always has a known layout, so none is
  // lost on this return.
  if (ImageDesc_SetPlanes(image.height, layout, block, image.pitch, image.plane) != kOk) return 0;
  *desc = image;
  return bytes;
}

void ImageDesc_Free(ImageDesc* desc) {
  if (desc == nullptr) return;
  // The other planes point into this block, so freeing them too would be wrong. The descriptor
  // must own its first plane.
  PlatformMemory::Free(desc->plane[0]);
  *desc = {};
}

Status ImageDesc_CopyPixels(const ImageDesc* src, ImageDesc* dst, bool wholeBlock) {
  if (src == nullptr || dst == nullptr) return kBadArgument;
  if (src->plane[0] == nullptr || dst->plane[0] == nullptr) return kBadArgument;
  if (src->format != dst->format || SizeOf(*src) != SizeOf(*dst)) return kBadArgument;

  // The destination takes over the source's pitches, so its memory must have room for them,
  // padding included. They are changed even when kUnsupported follows.
  std::copy_n(src->pitch, kMaxPlanes, dst->pitch);
  const ImageLayout layout = LayoutOf(src->format);
  const int32_t bytes = ImageDesc_BufferSize(src->height, layout, src->pitch);
  if (bytes < 1) return kUnsupported;

  // One copy from plane[0] reaches every plane only if both images have their planes back to back,
  // as ImageDesc_SetPlanes lays them.
  if (wholeBlock) {
    CopyBytes(dst->plane[0], src->plane[0], bytes);
    return kOk;
  }
  for (int i = 0; i < layout.planeCount; ++i) {
    CopyBytes(dst->plane[i], src->plane[i],
              PlaneBytes(layout.planes[i], src->height, src->pitch[i]));
  }
  return kOk;
}

void ImageDesc_CopyFrameRows(const ImageDesc& src, ImageDesc& dst) {
  // The images' own formats are not consulted: both need two planes, the second with half the
  // rows. Each keeps its own pitches.
  CopyRowsAs(LayoutOf(FMT_NV21), src, dst);
}

void CopyCheckedRows(const ImageDesc& src, ImageDesc& dst) {
  CopyRowsAs(CheckedLayoutOf(src.format), src, dst);
}

bool OwnedImage::EnsureLike(const ImageDesc& model) {
  const bool fits = HasPlanes() && HaveSameShape(*this, model);
  // Freeing clears every field, so format, size and pitches are set afterwards, and `model` must
  // be a different image.
  if (!fits) ImageDesc_Free(this);
  format = model.format;
  // The old block and its pitches stay in use, under the model's format. No pixels are copied.
  if (fits) return true;

  width = model.width;
  height = model.height;
  std::copy_n(model.pitch, kMaxPlanes, pitch);
  return ImageDesc_Alloc(this, /*alignment=*/0) > 0;
}

}  // namespace luvolens
