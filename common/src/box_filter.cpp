/*
 * Blurs 8-bit planes with a square window at a cost per pixel that does not grow with the radius.
 * One row of sums holds running totals along x, added up over the rows now in the window, so a
 * window's total is the difference of two entries. BoxFilterRows builds that row once, then slides
 * it down before each further output row.
 */
#include "common/box_filter.h"

#include <algorithm>

#include "common/arithmetic.h"
#include "common/simd.h"
#include "common/stripes.h"

namespace luvolens {
namespace {

// The division by the window's area is a multiplication by its reciprocal, in this many bits.
constexpr int kReciprocalBits = 22;

// Adds the running sums of the extended row `sampleAt`. A negative sample wraps, and unwraps when
// two sums are subtracted.
template <typename SampleAt>
void Accumulate(uint32_t* sums, int width, int radius, SampleAt sampleAt) {
  // Repeating both ends `radius` times makes width + 2 * radius + 1 entries with the leading 0.
  // The width must be at least 1.
  const uint32_t first = sampleAt(0);
  const uint32_t last = sampleAt(width - 1);
  uint32_t running = 0;
  *sums++ = 0;
  for (int i = 0; i < radius; ++i) *sums++ += running += first;
  for (int x = 0; x < width; ++x) *sums++ += running += sampleAt(x);
  for (int i = 0; i < radius; ++i) *sums++ += running += last;
}

void WriteMeans(const uint32_t* sums, int side, uint8_t* means, int width) {
  // Rounded down, so its product with a box of at most 255 * side * side stays within 255 * 2^22.
  // For side 3 it is 466033, and 2295 * 466033 still rounds to 255.
  const uint32_t reciprocal = (1u << kReciprocalBits) / (side * side);
  const auto meansOf = [=](const uint32_t* leaving, const uint32_t* entering) {
    // For radius 1 and x = 5, sums[8] - sums[5] covers columns 4 to 6.
    const U32x4 box = hn::Sub(hn::LoadU(kU32x4, entering), hn::LoadU(kU32x4, leaving));
    return RoundingShiftRight<kReciprocalBits>(hn::Mul(box, hn::Set(kU32x4, reciprocal)));
  };
  ForEachGroup<8>(
      width,
      [=](const uint32_t* leaving, const uint32_t* entering, uint8_t* mean) {
        StoreNarrowed(Narrow(meansOf(leaving, entering), meansOf(leaving + 4, entering + 4)), mean);
      },
      sums, sums + side, means);
}

}  // namespace

void BoxFilter_AddRow(uint32_t* sums, const uint8_t* row, int width, int radius) {
  Accumulate(sums, width, radius, [=](int x) { return row[x]; });
}

void BoxFilter_SlideRow(uint32_t* sums, const uint8_t* enteringRow, const uint8_t* leavingRow,
                        int width, int radius) {
  Accumulate(sums, width, radius, [=](int x) { return enteringRow[x] - leavingRow[x]; });
}

void BoxFilterRows(ConstPlane<uint8_t> source, Plane<uint8_t> destination, int radius,
                   RowRange rows, uint32_t* sums) {
  const int width = source.width();
  const auto nearestRow = [&](int y) { return source.Row(std::clamp(y, 0, source.height() - 1)); };

  std::fill_n(sums, BoxFilterSumCount(width, radius), 0);
  for (int y = rows.begin - radius; y <= rows.begin + radius; ++y) {
    BoxFilter_AddRow(sums, nearestRow(y), width, radius);
  }
  for (int y = rows.begin; y < rows.end; ++y) {
    if (y > rows.begin) {
      // The leaving row is read after its output was written, so source and destination must not
      // share memory.
      BoxFilter_SlideRow(sums, nearestRow(y + radius), nearestRow(y - radius - 1), width, radius);
    }
    WriteMeans(sums, 2 * radius + 1, destination.Row(y), width);
  }
}

void BoxFilterInStripes(ThreadPool* pool, ConstPlane<uint8_t> source, Plane<uint8_t> destination,
                        int radius, Plane<uint32_t> sums) {
  RunStripes(pool, {.rows = source.height(), .count = sums.height()}, [&](Stripe stripe) {
    BoxFilterRows(source, destination, radius, stripe.rows, sums.Row(stripe.index));
  });
}

}  // namespace luvolens
