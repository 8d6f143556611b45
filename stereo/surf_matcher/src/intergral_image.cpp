/*
 * Builds a summed-area table: an output value is the sum of the pixels above and to the left, its
 * own row and column included. Rows go top to bottom, as each adds its running sum to the row
 * above.
 */
#include "stereo/surf_matcher/intergral_image.h"

#include <algorithm>

#include "common/simd.h"

namespace luvolens {
namespace {

// `above` may be `sums` itself.
void IntegrateRow(const uint8_t* pixels, const uint32_t* above, uint32_t* sums, int width) {
  U32x4 carried = hn::Zero(kU32x4);
  ForEachGroup<8>(
      width,
      [&](const uint8_t* groupPixels, const uint32_t* groupAbove, uint32_t* groupSums) {
        const U16x8 running = RunningSums(LoadWidened(groupPixels));
        const U32x4 low = hn::Add(carried, WidenLow(running));
        const U32x4 high = hn::Add(carried, WidenHigh(running));
        hn::StoreU(hn::Add(low, hn::LoadU(kU32x4, groupAbove)), kU32x4, groupSums);
        hn::StoreU(hn::Add(high, hn::LoadU(kU32x4, groupAbove + 4)), kU32x4, groupSums + 4);
        carried = hn::Broadcast<3>(high);
      },
      pixels, above, sums);
}

}  // namespace

void IntegralImage_U32(ConstPlane<uint8_t> source, Plane<uint32_t> integral) {
  if (source.height() < 1) return;
  // Row 0 serves as its own row above, so it must hold zeros before the first pass reads it.
  std::fill_n(integral.Row(0), source.width(), 0);
  for (int y = 0; y < source.height(); ++y) {
    IntegrateRow(source.Row(y), integral.Row(std::max(y - 1, 0)), integral.Row(y), source.width());
  }
}

}  // namespace luvolens
