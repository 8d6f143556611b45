/*
 * Runs an erosion and a box filter over strips of rows, on a pool if there is one. Both allocate
 * their work memory before they start, so kOutOfMemory leaves the destination untouched. The
 * erosion splits its 3 x 3 minimum into one down the columns, kept in the strip's own scratch row,
 * and one along that row.
 */
#include "effects/src/plane_filters.h"

#include <algorithm>

#include "common/simd.h"
#include "common/stripes.h"

namespace luvolens {
namespace {

constexpr int kBoxFilterStrips = 16;

void MinimumOfThree(const uint8_t* a, const uint8_t* b, const uint8_t* c, uint8_t* out, int count) {
  ForEachGroup<16>(
      count,
      [](const uint8_t* first, const uint8_t* second, const uint8_t* third, uint8_t* least) {
        const U8x16 lesser = hn::Min(hn::LoadU(kU8x16, first), hn::LoadU(kU8x16, second));
        hn::StoreU(hn::Min(lesser, hn::LoadU(kU8x16, third)), kU8x16, least);
      },
      a, b, c, out);
}

// `scratch` holds a row and one more value at either end.
void Erode3x3Rows(ConstPlane<uint8_t> source, Plane<uint8_t> destination, RowRange rows,
                  uint8_t* scratch) {
  const auto [width, height] = source.size();
  for (int y = rows.begin; y < rows.end; ++y) {
    // Past the top or bottom the edge row is taken twice, which does not change a minimum: row 0
    // uses rows 0, 0 and 1.
    MinimumOfThree(source.Row(std::max(y - 1, 0)), source.Row(y),
                   source.Row(std::min(y + 1, height - 1)), scratch + 1, width);
    // Repeats the end values so that the three shifted reads below stay inside the scratch row.
    // Column minima 9 4 7 become 9 9 4 7 7, and the result is 4 4 4.
    scratch[0] = scratch[1];
    scratch[width + 1] = scratch[width];
    MinimumOfThree(scratch, scratch + 1, scratch + 2, destination.Row(y), width);
  }
}

}  // namespace

GlimoraStatus Erode3x3Parallel(ThreadPool* pool, int strips, ConstPlane<uint8_t> source,
                               Plane<uint8_t> destination) {
  // The clamped count becomes the plane's height, which is also the number of strips run, so each
  // strip index has a row of its own. A count of 0 still gives one strip.
  const auto scratch =
      OwnedPlane<uint8_t>::Allocate({source.width() + 2, std::clamp(strips, 1, kMaxStripes)});
  if (!scratch) return GlimoraStatus::kOutOfMemory;

  RunStripes(pool, {.rows = source.height(), .count = scratch.height()}, [&](Stripe strip) {
    Erode3x3Rows(source, destination, strip.rows, scratch.Row(strip.index));
  });
  return GlimoraStatus::kSuccess;
}

GlimoraStatus BoxFilterParallel(ThreadPool* pool, ConstPlane<uint8_t> source,
                                Plane<uint8_t> destination, int radius) {
  const auto sums = OwnedPlane<uint32_t>::Allocate(
      {BoxFilterSumCount(source.width(), radius), pool != nullptr ? kBoxFilterStrips : 1});
  if (!sums) return GlimoraStatus::kOutOfMemory;

  BoxFilterInStripes(pool, source, destination, radius, sums);
  return GlimoraStatus::kSuccess;
}

}  // namespace luvolens
