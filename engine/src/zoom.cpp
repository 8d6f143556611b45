/*
 * Enlarges the centre of a frame to the frame's full size, plane by plane. ZoomFrame picks the
 * crop, has Prepare fit the tables in the ZoomState to it, and sends each plane through
 * Engine_ResizePlane. The tables must be ready before a plane is cropped, since CropOf and
 * ZoomPlane take their sizes from them.
 */
#include "engine/src/zoom.h"

#include <algorithm>

#include "common/arithmetic.h"
#include "engine/src/images.h"

namespace luvolens {
namespace {

constexpr int kCropMultiple = 4;

// A length of 1000 at zoom 1.5 gives 666.7, then 667, then 664. A multiple of four halves exactly
// for the chroma planes. A result under four becomes 0, which ZoomFrame answers with a plain copy.
int CropLength(int length, float zoom) {
  return RoundDownToMultiple(std::min(TruncateToInt(length / zoom + 0.5), length), kCropMultiple);
}

Size InBytes(Size pixels, int channels) { return {pixels.width * channels, pixels.height}; }

Status EnsureTable(Size cropSize, int channels, Size fullSize, ResizeTable& table) {
  // The stripe count needs no check, as it is the same constant for each build here. A table whose
  // build failed has 0 channels, so it does not fit and is built again.
  const bool fits = table.channels == channels && table.sourceSize == cropSize &&
                    table.destinationSize == fullSize;
  return fits ? kOk : Engine_BuildResizeTable(cropSize, channels, fullSize, kEngineStripes, table);
}

// Tables take memory by the frame's size alone, so a new crop allocates nothing.
Status Prepare(const ImageDesc& frame, Size crop, bool inPlace, ZoomState& state) {
  const int chromaChannels = LayoutOf(frame.format).planeCount == 2 ? kPairChannels : 1;
  const bool ready =
      EnsureTable(crop, 1, SizeOf(frame), state.zoomLumaTable) == kOk &&
      EnsureTable(crop / 2, chromaChannels, SizeOf(frame) / 2, state.zoomChromaTable) == kOk &&
      (!inPlace || state.sourceCopy.EnsureLike(frame));
  return ready ? kOk : kNoMemory;
}

// The part of a plane that the table reads. Its origin is given in the plane's own pixels.
Plane<uint8_t> CropOf(const ImageDesc& image, int index, Point origin, const ResizeTable& table) {
  return PlaneOf(image, index)
      .Crop({origin.x * table.channels, origin.y}, InBytes(table.sourceSize, table.channels));
}

void ZoomPlane(ThreadPool* pool, const ImageDesc& src, ImageDesc& dst, int index, Point origin,
               ResizeTable& table) {
  const Plane<uint8_t> whole = PlaneOf(dst, index);
  // In the paired chroma of a frame 5 pixels wide the table covers 2 pairs, or 4 bytes of a row;
  // the rest is left to RepeatEdges.
  const Plane<uint8_t> target = whole.Crop({}, InBytes(table.destinationSize, table.channels));
  Engine_ResizePlane(pool, CropOf(src, index, origin, table), target, table);
  RepeatEdges(whole, target.size(), table.channels);
}

}  // namespace

Status ReserveZoom(const ImageDesc& frame, ZoomState& state) {
  return Prepare(frame, SizeOf(frame), /*inPlace=*/true, state);
}

Status ZoomFrame(ThreadPool* pool, const ImageDesc& src, ImageDesc& dst, float zoom,
                 ZoomState& state) {
  const Size size = SizeOf(src);
  const Size crop = {CropLength(size.width, zoom), CropLength(size.height, zoom)};
  if (zoom == 1.0f || crop.area() == 0) {
    Engine_CopyImage(dst, src);
    return kOk;
  }

  const int planeCount = LayoutOf(src.format).planeCount;
  const bool inPlace = SharePlanes(src, dst);
  // This can fail, so it comes before the first write to dst.
  if (const Status status = Prepare(src, crop, inPlace, state); status != kOk) return status;

  const Point lumaOrigin = {(size.width - crop.width) / 2, (size.height - crop.height) / 2};
  const auto tableOf = [&](int index) -> ResizeTable& {
    return index == 0 ? state.zoomLumaTable : state.zoomChromaTable;
  };
  const auto originOf = [&](int index) {
    return index == 0 ? lumaOrigin : Point{lumaOrigin.x / 2, lumaOrigin.y / 2};
  };
  // All planes are saved before the first is overwritten. The crop keeps its position in the copy,
  // so the same origins serve both loops.
  for (int i = 0; inPlace && i < planeCount; ++i) {
    CopyPlane(CropOf(src, i, originOf(i), tableOf(i)),
              CropOf(state.sourceCopy, i, originOf(i), tableOf(i)));
  }
  for (int i = 0; i < planeCount; ++i) {
    ZoomPlane(pool, inPlace ? state.sourceCopy : src, dst, i, originOf(i), tableOf(i));
  }
  return kOk;
}

}  // namespace luvolens
