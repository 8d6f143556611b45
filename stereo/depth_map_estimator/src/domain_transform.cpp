#include "stereo/depth_map_estimator/src/domain_transform.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <span>

#include "common/arithmetic.h"
#include "common/memory.h"
#include "common/simd.h"

namespace luvolens {
namespace {

// Samples lie at least 1 apart in the domain, so a window holds no more than twice this many.
constexpr int kMaxRadius = 100;
static_assert(2 * kMaxRadius * UINT8_MAX < 1 << 16, "A window's sum must fit 16 bits.");

constexpr int kReciprocalBits = 15;
constexpr auto ReciprocalQ15 = [] {
  std::array<uint32_t, 2 * kMaxRadius + 1> table = {};
  for (int n = 0; n < std::ssize(table); ++n) table[n] = (1 << kReciprocalBits) / std::max(n, 1);
  return table;
}();

// A box in the domain: it reaches from `radius` before a sample to just short of `radius` after it.
// Two neighbours lie 1 + stretch * |their difference in the guide| apart, or just beyond the box's
// reach if that is less, which changes no window and keeps the domain short.
struct Box {
  int radius;
  int stretch;
};

// The longest line whose samples 16 bits can count.
constexpr int kLongestShortLine = UINT16_MAX;

// One line at a time, laid out in the domain. The ends of a window are looked up, since searching
// for them would take branches that no processor can predict.
template <typename Rank>  // uint16_t up to kLongestShortLine samples, uint32_t beyond.
struct LineDomain {
  std::span<int32_t> starts;  // The position at which the box of each sample starts.
  // Entry i: of the samples before sample i, modulo 2^16. A window's sum stays below 2^16, so the
  // difference of two entries is exact however long the line.
  std::span<uint16_t> sums;
  std::span<Rank> ranks;  // At each position: how many samples lie before it.
};

constexpr int kRankStride = 8;

// May write up to kRankStride - 1 ranks more than `count`, which is at least 1.
template <typename Rank>
HWY_INLINE void FillRanks(Rank* ranks, size_t count, hn::Vec128<Rank> rank) {
  constexpr hn::Full128<Rank> kRanks;
  const Rank* end = ranks + count;
  do {
    hn::StoreU(rank, kRanks, ranks);
    ranks += hn::MaxLanes(kRanks);
  } while (ranks < end);
}

constexpr int kLanes = 8;

// Where each sample's box starts, and the sums of the samples before each one: running sums, eight
// samples at a time. The starts never exceed kLanes * (kMaxRadius + 1) within a vector; the sums
// wrap around.
template <typename Rank>
HWY_INLINE void MeasureLine(const uint8_t* samples, std::span<const uint8_t> guide, const Box& box,
                            LineDomain<Rank>& domain) {
  int32_t* starts = domain.starts.data();
  uint16_t* sums = domain.sums.data();
  const int last = std::ssize(guide) - 1;
  const U16x8 stretch = hn::Set(kU16x8, box.stretch);
  const U16x8 one = hn::Set(kU16x8, 1);
  const U16x8 reach = hn::Set(kU16x8, box.radius + 1);

  U32x4 start = hn::Zero(kU32x4);
  U16x8 sum = hn::Zero(kU16x8);
  starts[0] = sums[0] = 0;
  int i = 0;
  for (; i + kLanes <= last; i += kLanes) {
    const U16x8 jumps = AbsoluteDifference(LoadWidened(&guide[i + 1]), LoadWidened(&guide[i]));
    const U16x8 distances = hn::Min(hn::Add(hn::Mul(jumps, stretch), one), reach);
    const U16x8 runningStarts = RunningSums(distances);
    const U32x4 lowStarts = hn::Add(start, WidenLow(runningStarts));
    start = hn::Add(start, WidenHigh(runningStarts));
    hn::StoreU(hn::BitCast(kI32x4, lowStarts), kI32x4, starts + i + 1);
    hn::StoreU(hn::BitCast(kI32x4, start), kI32x4, starts + i + 1 + kLanes / 2);
    start = hn::Broadcast<3>(start);

    sum = hn::Add(sum, RunningSums(LoadWidened(samples + i)));
    hn::StoreU(sum, kU16x8, sums + i + 1);
    sum = hn::Broadcast<kLanes - 1>(sum);
  }
  for (; i < last; ++i) {
    const int distance = 1 + box.stretch * std::abs(guide[i + 1] - guide[i]);
    starts[i + 1] = starts[i] + std::min(distance, box.radius + 1);
    sums[i + 1] = sums[i] + samples[i];
  }
  sums[last + 1] = sums[last] + samples[last];
}

// Gives each position of the line the rank of the sample that it falls to. Eight samples that lie 1
// apart, as in a flat stretch of the guide, take eight ranks that count up, with one store of
// 16-bit ranks (or two of 32-bit ones) in place of eight.
template <typename Rank>
void LayOutLine(const uint8_t* samples, std::span<const uint8_t> guide, const Box& box,
                LineDomain<Rank>& domain) {
  constexpr hn::Full128<Rank> kRanks;
  MeasureLine(samples, guide, box, domain);
  const int32_t* starts = domain.starts.data();
  Rank* ranks = domain.ranks.data() + box.radius + 1;
  const int last = std::ssize(guide) - 1;
  FillRanks(domain.ranks.data(), box.radius + 1, hn::Zero(kRanks));

  hn::Vec128<Rank> rank = hn::Set(kRanks, 1);
  Rank* start = ranks + starts[0];
  const auto layOut = [&](int i) {
    Rank* const end = ranks + starts[i + 1];
    FillRanks(start, end - start, rank);
    start = end;
    rank = hn::Add(rank, hn::Set(kRanks, 1));
  };
  int i = 0;
  for (; i + kLanes <= last; i += kLanes) {
    if (starts[i + kLanes] - starts[i] == kLanes) {  // Each sample lies at least 1 on.
      for (size_t lane = 0; lane < kLanes; lane += hn::MaxLanes(kRanks)) {
        hn::StoreU(hn::Add(rank, hn::Iota(kRanks, lane)), kRanks, start + lane);
      }
      start += kLanes;
      rank = hn::Add(rank, hn::Set(kRanks, kLanes));
    } else {
      for (int j = i; j < i + kLanes; ++j) layOut(j);
    }
  }
  for (; i < last; ++i) layOut(i);
  FillRanks(start, box.radius, rank);
}

// Filters each row of `source`, in the domain of the same row of `guide`, into a column of `out`.
template <typename Rank>
void DomainTransform_BoxPass(ConstPlane<uint8_t> source, ConstPlane<uint8_t> guide, const Box& box,
                             LineDomain<Rank>& domain, Plane<uint8_t> out) {
  const int32_t* starts = domain.starts.data();
  const uint16_t* sums = domain.sums.data();
  const Rank* firstRanks = domain.ranks.data();
  const Rank* endRanks = firstRanks + 2 * box.radius;
  const int samples = source.width();

  // The window of sample i holds the samples from `first` to just before `end`. A sample costs a
  // dozen instructions, so the loop's own count and branch are worth sharing among several.
  for (int line = 0; line < source.height(); ++line) {
    LayOutLine(source.Row(line), guide.RowSpan(line), box, domain);
    HWY_UNROLL(8)
    for (int i = 0; i < samples; ++i) {
      const uint32_t first = firstRanks[starts[i]];
      const uint32_t end = endRanks[starts[i]];
      const uint16_t sum = sums[end] - sums[first];
      out(line, i) = (ReciprocalQ15[end - first] * sum) >> kReciprocalBits;
    }
  }
}

constexpr int kBlockSide = 8;

// Eight rows of eight bytes turned into eight columns. Interleaving row k with row k + 4 moves the
// three bits of a byte's row and the three of its column along by one place, so three such rounds
// swap the two.
HWY_INLINE void TransposeBlock(ConstPlane<uint8_t> source, Point corner,
                               Plane<uint8_t> destination) {
  std::array<hn::Vec64<uint8_t>, kBlockSide> rows;
  for (int i = 0; i < kBlockSide; ++i) rows[i] = hn::LoadU(kU8x8, &source(corner.x, corner.y + i));
  for (int round = 0; round < 3; ++round) {
    std::array<hn::Vec64<uint8_t>, kBlockSide> next;
    for (int k = 0; k < kBlockSide / 2; ++k) {
      next[2 * k] = hn::InterleaveLower(kU8x8, rows[k], rows[k + kBlockSide / 2]);
      next[2 * k + 1] = hn::InterleaveUpper(kU8x8, rows[k], rows[k + kBlockSide / 2]);
    }
    rows = next;
  }
  for (int i = 0; i < kBlockSide; ++i) {
    hn::StoreU(rows[i], kU8x8, &destination(corner.y, corner.x + i));
  }
}

HWY_INLINE void Transpose(ConstPlane<uint8_t> source, Plane<uint8_t> destination) {
  const Point blocks = {RoundDownToMultiple(source.width(), kBlockSide),
                        RoundDownToMultiple(source.height(), kBlockSide)};
  for (int y = 0; y < blocks.y; y += kBlockSide) {
    for (int x = 0; x < blocks.x; x += kBlockSide) TransposeBlock(source, {x, y}, destination);
  }
  for (int y = 0; y < source.height(); ++y) {
    for (int x = y < blocks.y ? blocks.x : 0; x < source.width(); ++x) {
      destination(y, x) = source(x, y);
    }
  }
}

// Each box is half as wide as the one before, and their variances add up to that of the filter.
HWY_INLINE int BoxRadius(float spatialSigma, int iterations, int iterationsLeft) {
  using std::numbers::sqrt3;
  const auto sigma = static_cast<float>(spatialSigma * sqrt3 * std::exp2(iterationsLeft) /
                                        std::sqrt(std::pow(4.0, iterations) - 1));
  return std::min(TruncateToInt(sigma * sqrt3 + 0.5), kMaxRadius);
}

// What each of the two filters calls is forced inline, so that short lines, the only ones that the
// roads meet, lose nothing to calls.
template <typename Rank>
void Filter(Workspace& workspace, Plane<uint8_t> map, float spatialSigma, float rangeSigma,
            int iterations) {
  const Size turned = {map.height(), map.width()};
  const int64_t longest = std::max(map.width(), map.height());
  const Workspace::Scope scope(workspace);
  const Plane<uint8_t> rowGuide = workspace.TakePlane<uint8_t>(map.size());
  const Plane<uint8_t> columnGuide = workspace.TakePlane<uint8_t>(turned);
  const Plane<uint8_t> columns = workspace.TakePlane<uint8_t>(turned);
  LineDomain<Rank> domain = {workspace.Take<int32_t>(longest),
                             workspace.Take<uint16_t>(longest + 1),
                             workspace.Take<Rank>((longest + 1) * (kMaxRadius + 1) + kRankStride)};
  if (!rowGuide || !columnGuide || !columns || domain.starts.empty() || domain.sums.empty() ||
      domain.ranks.empty()) {
    return;
  }

  CopyPlane(map, rowGuide);
  Transpose(map, columnGuide);
  const int stretch = std::clamp(TruncateToInt(spatialSigma / rangeSigma), 0, kMaxRadius);
  for (int left = iterations - 1; left >= 0; --left) {
    const int radius = BoxRadius(spatialSigma, iterations, left);
    if (radius < 1) break;  // Such a box would not even hold its own sample.
    const Box box = {.radius = radius, .stretch = stretch};
    DomainTransform_BoxPass(map, rowGuide, box, domain, columns);
    DomainTransform_BoxPass(columns, columnGuide, box, domain, map);
  }
}

}  // namespace

void DomainTransform_Filter(Workspace& workspace, Plane<uint8_t> map, float spatialSigma,
                            float rangeSigma, int iterations) {
  if (std::max(map.width(), map.height()) > kLongestShortLine) {
    Filter<uint32_t>(workspace, map, spatialSigma, rangeSigma, iterations);
  } else {
    Filter<uint16_t>(workspace, map, spatialSigma, rangeSigma, iterations);
  }
}

}  // namespace luvolens
