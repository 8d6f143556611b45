/*
 * Allocates images, copies their planes, maps samples through a table and fills unwritten rims,
 * all on the calling thread with plain row loops.
 */
#include "engine/src/images.h"

#include <algorithm>

namespace luvolens {

Status Engine_AllocImage(Size size, uint32_t format, OwnedImage& image) {
  const bool handled = IsEngineFormat(format);
  // The old planes go before the fields that describe them are overwritten.
  if (handled) ImageDesc_Free(&image);
  image.format = format;
  image.width = size.width;
  image.height = size.height;
  if (!handled) return kOk;
  return ImageDesc_Alloc(&image, /*alignment=*/0) > 0 ? kOk : kNoMemory;
}

void Engine_CopyImage(ImageDesc& dst, const ImageDesc& src) {
  const int planeCount = std::min(LayoutOf(dst.format).planeCount, LayoutOf(src.format).planeCount);
  for (int i = 0; i < planeCount; ++i) {
    const ConstPlane<uint8_t> from = PlaneOf(src, i);
    const Plane<uint8_t> to = PlaneOf(dst, i);
    if (from.data() == nullptr || to.data() == nullptr || from.data() == to.data()) continue;

    // With equal pitches one copy of pitch times height covers the plane; the cast keeps that
    // product out of int.
    if (from.pitch() == to.pitch()) {
      CopyBytes(to.data(), from.data(), static_cast<size_t>(from.pitch()) * from.height());
    } else {
      CopyPlane(from, to);
    }
  }
}

void Engine_ApplyTable(ConstPlane<uint8_t> source, Plane<uint8_t> destination,
                       const ByteTable& table) {
  for (int y = 0; y < source.height(); ++y) {
    std::ranges::transform(source.RowSpan(y), destination.Row(y),
                           [&](uint8_t level) { return table[level]; });
  }
}

void RepeatEdges(Plane<uint8_t> plane, Size written, int channels) {
  if (written.width < channels || written.height < 1) return;  // No pixel to repeat.
  // Reading `channels` bytes back keeps pair components apart and lets a wide rim feed on itself:
  // with 4 bytes written and 2 channels, byte 4 takes byte 2 and byte 6 takes byte 4.
  for (int x = written.width; x < plane.width(); ++x) {
    for (int y = 0; y < written.height; ++y) plane(x, y) = plane(x - channels, y);
  }
  // Comes after the columns, because whole rows are copied, rim included.
  for (int y = written.height; y < plane.height(); ++y) {
    CopyBytes(plane.Row(y), plane.Row(y - 1), plane.width());
  }
}

}  // namespace luvolens
