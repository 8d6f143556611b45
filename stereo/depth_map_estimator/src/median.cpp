/*
 * Slides a square window over a byte map and writes the median of each. A window of side 3 goes
 * through vector minima and maxima, a group of pixels at a time, while other sides copy each
 * window to a scratch buffer and partially sort it there. Pixels too near the border for a whole
 * window keep whatever the destination held.
 */
#include "stereo/depth_map_estimator/src/median.h"

#include <algorithm>

#include "common/memory.h"
#include "common/simd.h"

namespace luvolens {
namespace {

template <typename Vector>
HWY_INLINE Vector Middle(Vector a, Vector b, Vector c) {
  return hn::Max(hn::Min(a, b), hn::Min(hn::Max(a, b), c));
}

// Writes columns 1 to width - 2, of which there are at least as many as the tag has lanes.
template <typename Tag>
void MedianRow3x3(Tag tag, ConstPlane<uint8_t> source, int y, uint8_t* out) {
  struct Column {
    hn::VFromD<Tag> low, middle, high;
  };
  const auto sortedColumn = [=](int x) {
    const auto a = hn::LoadU(tag, &source(x, y - 1));
    const auto b = hn::LoadU(tag, &source(x, y));
    const auto c = hn::LoadU(tag, &source(x, y + 1));
    return Column{hn::Min(hn::Min(a, b), c), Middle(a, b, c), hn::Max(hn::Max(a, b), c)};
  };
  const auto filterAt = [=](int x) {
    const Column a = sortedColumn(x - 1);
    const Column b = sortedColumn(x);
    const Column c = sortedColumn(x + 1);
    // Of nine values in three sorted columns, the median is the middle one of the largest low, the
    // median of the middles and the smallest high. Columns 1 2 9, 3 4 5 and 6 7 8 give 6, 4 and 5,
    // so the result is 5.
    const auto largestLow = hn::Max(hn::Max(a.low, b.low), c.low);
    const auto smallestHigh = hn::Min(hn::Min(a.high, b.high), c.high);
    hn::StoreU(Middle(largestLow, Middle(a.middle, b.middle, c.middle), smallestHigh), tag,
               out + x);
  };

  const int lanes = hn::Lanes(tag);
  const int lastGroup = source.width() - 1 - lanes;
  for (int x = 1; x < lastGroup; x += lanes) filterAt(x);
  // The last group may overlap the one before and rewrite the same values, so that no column past
  // width - 2 is written. With 16 lanes and a width of 20, groups start at columns 1 and 3.
  filterAt(lastGroup);
}

void MedianRow(ConstPlane<uint8_t> source, int y, int window, std::span<uint8_t> scratch,
               uint8_t* out) {
  const int radius = window / 2;
  for (int x = radius; x < source.width() - radius; ++x) {
    CopyPlane(source.Crop({x - radius, y - radius}, {window, window}),
              Plane<uint8_t>(scratch.data(), {window, window}));
    Median_Select(scratch);
    out[x] = scratch[scratch.size() / 2];
  }
}

}  // namespace

void Median_Select(std::span<uint8_t> values) {
  std::ranges::nth_element(values, values.begin() + std::ssize(values) / 2);
}

void Median_FilterRows(ConstPlane<uint8_t> source, Plane<uint8_t> destination, int window,
                       RowRange rows) {
  if (window > source.width()) return;
  const int begin = std::max(rows.begin, window / 2);
  const int end = std::min(rows.end, source.height() - window / 2);

  if (window != 3) {
    auto scratch = HeapBuffer<uint8_t>::Allocate(int64_t{window} * window);
    if (!scratch) return;
    for (int y = begin; y < end; ++y) {
      MedianRow(source, y, window, scratch.span(), destination.Row(y));
    }
  } else if (source.width() - 2 >= 16) {
    for (int y = begin; y < end; ++y) MedianRow3x3(kU8x16, source, y, destination.Row(y));
  } else {
    // With one lane even width 3 works: its only group starts at column 1.
    constexpr hn::CappedTag<uint8_t, 1> kOneLane;
    for (int y = begin; y < end; ++y) MedianRow3x3(kOneLane, source, y, destination.Row(y));
  }
}

}  // namespace luvolens
