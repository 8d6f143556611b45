// A frame as the trails and the streaks see it: they read and draw only where its mask is set.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "common/arithmetic.h"
#include "common/image_desc.h"
#include "common/stripes.h"

namespace luvolens {

// Nothing is sampled from this many pixels along each edge.
inline constexpr int kEdgeMargin = 4;

constexpr bool IsClearOfEdges(Size size, Point point) {
  return InRange(point.x, kEdgeMargin, size.width - 1 - kEdgeMargin) &&
         InRange(point.y, kEdgeMargin, size.height - 1 - kEdgeMargin);
}

// A position between pixels. It may lie anywhere, or be not-a-number.
struct SamplePosition {
  float x;
  float y;

  constexpr Point pixel() const { return {TruncateToInt(x), TruncateToInt(y)}; }
};

// The centre is the host's, and may lie anywhere.
constexpr SamplePosition OffsetFrom(Point centre, Point point) {
  return {static_cast<float>(int64_t{point.x} - centre.x),
          static_cast<float>(int64_t{point.y} - centre.y)};
}

struct MaskedFrame {
  ImageDesc image;           // Two-plane or packed RGB.
  ConstPlane<uint8_t> mask;  // Of the image's size.
  int32_t threshold;

  bool Covers(Point point) const { return mask(point.x, point.y) > threshold; }

  template <typename Visit>
  void ForEachCovered(RowRange rows, Visit visit) const {
    for (int y = rows.begin; y < rows.end; ++y) {
      for (int x = 0; x < mask.width(); ++x) {
        if (Covers({x, y})) visit(Point{x, y});
      }
    }
  }

  // Calls `kernel` with ranges of rows that make up the frame, side by side on the pool.
  template <typename Kernel>
  void ForEachStrip(ThreadPool* pool, Kernel kernel) const {
    constexpr int kStrips = 8;
    RunStripes(pool, {image.height, kStrips}, [&](Stripe stripe) { kernel(stripe.rows); });
  }
};

// Whether this is the first of four pixels that share a chroma pair. An odd last row or column has
// no pairs.
constexpr bool LeadsChromaPair(Size size, Point point) {
  return point.x % 2 == 0 && point.y % 2 == 0 && size.Contains({point.x + 1, point.y + 1});
}

// The two chroma bytes of a pixel of a two-plane frame, which must have them.
inline uint8_t* ChromaPairAt(const ImageDesc& frame, Point point) {
  return frame.plane[1] + ptrdiff_t{point.y / 2} * frame.pitch[1] + RoundDownToMultiple(point.x, 2);
}

// Gives a pixel of a two-plane frame this luma and, if it leads its pair, the colour that `source`
// has at `from`.
inline void DrawPixel(const ImageDesc& source, Point from, uint8_t luma,
                      const ImageDesc& destination, Point to) {
  LumaOf(destination)(to.x, to.y) = luma;
  if (LeadsChromaPair(SizeOf(destination), to)) {
    std::copy_n(ChromaPairAt(source, from), 2, ChromaPairAt(destination, to));
  }
}

}  // namespace luvolens
