#include "stereo/depth_map_estimator/src/cost_aggregation.h"

#include <algorithm>
#include <array>

#include "common/arithmetic.h"
#include "common/simd.h"
#include "stereo/depth_map_estimator/src/cross_arms.h"

namespace luvolens {
namespace {

constexpr uint8_t kColourTolerance = 12;

// Running sums for one group of levels. The groups take turns, which keeps the sums in the cache.
// Along a row they may wrap around; the difference of two does not. Each half of a group is kept
// as a pair of vectors.
using RowSums = std::array<uint16_t, kLevelsPerGroup>;
using ColumnSums = std::array<uint32_t, kLevelsPerGroup>;

// Sums of a group's levels from k to k + 7.
HWY_INLINE Pair<U32x4> EightColumnSums(const ColumnSums& sums, int k) {
  return LoadPair(kU32x4, &sums[k]);
}

// Beyond this many pixels a reciprocal has no bits left, so larger grids divide instead.
constexpr uint32_t kReciprocalOne = 1 << 16;

// The pixels of each support region. `counts` has one row more than `arms`, for running sums.
void CountRegionPixels(ConstPlane<Arms> arms, Plane<uint32_t> counts, Plane<uint32_t> regionSizes) {
  std::ranges::fill(counts.RowSpan(0), 0);
  for (int y = 0; y < arms.height(); ++y) {
    for (int x = 0; x < arms.width(); ++x) {
      counts(x, y + 1) = counts(x, y) + arms(x, y).left + arms(x, y).right + 1;
    }
  }
  for (int y = 0; y < arms.height(); ++y) {
    for (int x = 0; x < arms.width(); ++x) {
      regionSizes(x, y) = counts(x, y + arms(x, y).down + 1) - counts(x, y - arms(x, y).up);
    }
  }
}

// Sums the costs over each pixel's horizontal arms, and leaves in row y of `columnSums` the total
// of those sums above row y.
void CostAgg_PassRows(const CostVolume& costs, int firstLevel, ConstPlane<Arms> arms,
                      RowSums* rowSums, Plane<ColumnSums> columnSums) {
  const int stride = costs.stride();
  rowSums[0] = {};
  std::ranges::fill(columnSums.RowSpan(0), ColumnSums{});

  for (int y = 0; y < arms.height(); ++y) {
    const uint8_t* row = costs.At(0, y) + firstLevel;
    U16x8 low = hn::Zero(kU16x8);
    U16x8 high = low;
    for (int x = 0; x < arms.width(); ++x) {
      const U8x16 values = hn::LoadU(kU8x16, row + x * stride);
      low = hn::Add(low, WidenLow(values));
      high = hn::Add(high, WidenHigh(values));
      StorePair(kU16x8, {low, high}, rowSums[x + 1].data());
    }

    for (int x = 0; x < arms.width(); ++x) {
      const Pair<U16x8> before = LoadPair(kU16x8, rowSums[x - arms(x, y).left].data());
      const Pair<U16x8> through = LoadPair(kU16x8, rowSums[x + arms(x, y).right + 1].data());
      const ColumnSums& above = columnSums(x, y);
      ColumnSums& below = columnSums(x, y + 1);
      const auto addEight = [&](U16x8 sums, int k) {
        const Pair<U32x4> total = EightColumnSums(above, k);
        StorePair(kU32x4, {total.low + WidenLow(sums), total.high + WidenHigh(sums)}, &below[k]);
      };
      addEight(hn::Sub(through.low, before.low), 0);
      addEight(hn::Sub(through.high, before.high), kLevelsPerGroup / 2);
    }
  }
}

// The reciprocal of a very large region is coarse, and may be rounded up; hence the cap.
HWY_INLINE void MultiplyIntoMeans(const ColumnSums& before, const ColumnSums& through,
                                  uint32_t reciprocal, uint8_t* means) {
  const auto eightAt = [&](int k) {
    const Pair<U32x4> first = EightColumnSums(before, k);
    const Pair<U32x4> last = EightColumnSums(through, k);
    const auto scaled = [&](U32x4 sums) {
      return hn::BitCast(kU16x8, hn::Mul(sums, hn::Set(kU32x4, reciprocal)));
    };
    return hn::ConcatOdd(kU16x8, scaled(hn::Sub(last.high, first.high)),
                         scaled(hn::Sub(last.low, first.low)));
  };
  hn::StoreU(hn::Min(Narrow(eightAt(0), eightAt(8)), hn::Set(kU8x16, kMaxCost)), kU8x16, means);
}

void DivideIntoMeans(const ColumnSums& before, const ColumnSums& through, uint32_t pixels,
                     uint8_t* means) {
  ColumnSums sums;
  for (int k = 0; k < kLevelsPerGroup; k += 8) {
    const Pair<U32x4> first = EightColumnSums(before, k);
    const Pair<U32x4> last = EightColumnSums(through, k);
    hn::StoreU(hn::Sub(last.low, first.low), kU32x4, &sums[k]);
    hn::StoreU(hn::Sub(last.high, first.high), kU32x4, &sums[k + 4]);
  }
  for (int k = 0; k < kLevelsPerGroup; ++k) means[k] = DivideWhole(sums[k], pixels);
}

// Turns the sum over each pixel's vertical arms into a mean, given the pixel's divisor in the form
// that IntoMeans takes.
template <auto IntoMeans>
void CostAgg_PassCols(ConstPlane<ColumnSums> columnSums, ConstPlane<Arms> arms,
                      ConstPlane<uint32_t> divisors, CostVolume& costs, int firstLevel) {
  const int stride = costs.stride();
  for (int y = 0; y < arms.height(); ++y) {
    uint8_t* row = costs.At(0, y) + firstLevel;
    for (int x = 0; x < arms.width(); ++x) {
      IntoMeans(columnSums(x, y - arms(x, y).up), columnSums(x, y + arms(x, y).down + 1),
                divisors(x, y), row + x * stride);
    }
  }
}

}  // namespace

uint32_t ReciprocalQ16(uint32_t n) { return DivideWhole(kReciprocalOne + n / 2, n); }

void CostAgg_CrossBased(Workspace& workspace, CostVolume& costs, ConstPlane<Colour> guide,
                        int armLimit, Averaging averaging) {
  const Size size = costs.size();
  const Size sumsSize = {size.width, size.height + 1};
  const Workspace::Scope scope(workspace);
  const Plane<Arms> arms = workspace.TakePlane<Arms>(size);
  const Plane<uint32_t> counts = workspace.TakePlane<uint32_t>(sumsSize);
  const Plane<uint32_t> divisors = workspace.TakePlane<uint32_t>(size);
  const std::span<RowSums> rowSums = workspace.Take<RowSums>(size.width + 1);
  const Plane<ColumnSums> columnSums = workspace.TakePlane<ColumnSums>(sumsSize);
  if (!arms || !counts || !divisors || rowSums.empty() || !columnSums) return;
  if (!CostAgg_CrossArms(workspace, guide, armLimit, kColourTolerance, arms)) return;

  CountRegionPixels(arms, counts, divisors);
  const bool multiplies = averaging == Averaging::kByReciprocal && size.area() <= kReciprocalOne;
  if (multiplies) {
    for (int y = 0; y < size.height; ++y) {
      std::ranges::transform(divisors.RowSpan(y), divisors.Row(y), ReciprocalQ16);
    }
  }

  for (int level = 0; level < costs.levels(); level += kLevelsPerGroup) {
    CostAgg_PassRows(costs, level, arms, rowSums.data(), columnSums);
    if (multiplies) {
      CostAgg_PassCols<MultiplyIntoMeans>(columnSums, arms, divisors, costs, level);
    } else {
      CostAgg_PassCols<DivideIntoMeans>(columnSums, arms, divisors, costs, level);
    }
  }
}

}  // namespace luvolens
