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

constexpr int kMaxJump = 255;

constexpr int kReciprocalBits = 15;
constexpr auto ReciprocalQ15 = [] {
  std::array<uint32_t, 2 * kMaxRadius + 1> table = {};
  for (int n = 0; n < std::ssize(table); ++n) table[n] = (1 << kReciprocalBits) / std::max(n, 1);
  return table;
}();

// A box in the domain: it reaches from `radius` before a sample to just short of `radius` after it.
struct Box {
  int radius;

  // Between two neighbours, by kMaxJump plus their difference in the guide.
  std::array<uint8_t, 2 * kMaxJump + 1> distances;
};

// Distances end just beyond the box's reach, which changes no window and keeps the domain short.
Box MakeBox(int radius, int stretch) {
  Box box = {.radius = radius, .distances = {}};
  for (int jump = -kMaxJump; jump <= kMaxJump; ++jump) {
    box.distances[kMaxJump + jump] = std::min(1 + stretch * std::abs(jump), radius + 1);
  }
  return box;
}

// One line at a time, laid out in the domain. The ends of a window are looked up, since searching
// for them would take branches that no processor can predict.
struct LineDomain {
  Buffer<int32_t> starts;  // The position at which the box of each sample starts.
  Buffer<uint32_t> sums;   // Entry i: of the samples before sample i.
  Buffer<uint8_t> ranks;   // At each position: how many samples lie before it, modulo 256.
};

constexpr int kRankStride = 32;

// May write up to kRankStride - 1 ranks more than `count`, which is at least 1.
HWY_INLINE void FillRanks(uint8_t* ranks, size_t count, U8x16 rank) {
  const uint8_t* end = ranks + count;
  do {
    hn::StoreU(rank, kU8x16, ranks);
    hn::StoreU(rank, kU8x16, ranks + 16);
    ranks += kRankStride;
  } while (ranks < end);
}

void LayOutLine(const uint8_t* samples, std::span<const uint8_t> guide, const Box& box,
                LineDomain& domain) {
  int32_t* starts = domain.starts.data();
  uint32_t* sums = domain.sums.data();
  uint8_t* ranks = domain.ranks.data();

  U8x16 rank = hn::Zero(kU8x16);
  const size_t radius = box.radius;
  size_t position = radius;
  uint32_t sum = sums[0] = 0;
  const auto place = [&](size_t i, size_t distanceToNext) {
    starts[i] = position - radius;
    sums[i + 1] = sum += samples[i];
    rank = hn::Add(rank, hn::Set(kU8x16, 1));
    FillRanks(ranks + position + 1, distanceToNext, rank);
    position += distanceToNext;
  };

  FillRanks(ranks, position + 1, rank);
  const size_t last = guide.size() - 1;
  for (size_t i = 0; i < last; ++i) place(i, box.distances[kMaxJump + guide[i + 1] - guide[i]]);
  place(last, radius);
}

// Filters each row of `source`, in the domain of the same row of `guide`, into a column of `out`.
void DomainTransform_BoxPass(ConstPlane<uint8_t> source, ConstPlane<uint8_t> guide, const Box& box,
                             LineDomain& domain, Plane<uint8_t> out) {
  const int32_t* starts = domain.starts.data();
  const uint32_t* sums = domain.sums.data();
  const uint8_t* startRanks = domain.ranks.data();
  const uint8_t* endRanks = startRanks + 2 * box.radius;

  for (int line = 0; line < source.height(); ++line) {
    LayOutLine(source.Row(line), guide.RowSpan(line), box, domain);
    for (ptrdiff_t i = 0; i < source.width(); ++i) {
      const uint8_t behind = i - startRanks[starts[i]];
      const uint8_t ahead = endRanks[starts[i]] - i;
      const uint32_t sum = sums[i + ahead] - sums[i - behind];
      out(line, i) = (ReciprocalQ15[size_t{behind} + ahead] * sum) >> kReciprocalBits;
    }
  }
}

void Transpose(ConstPlane<uint8_t> source, Plane<uint8_t> destination) {
  for (int y = 0; y < source.height(); ++y) {
    for (int x = 0; x < source.width(); ++x) destination(y, x) = source(x, y);
  }
}

// Each box is half as wide as the one before, and their variances add up to that of the filter.
int BoxRadius(float spatialSigma, int iterations, int iterationsLeft) {
  using std::numbers::sqrt3;
  const auto sigma = static_cast<float>(spatialSigma * sqrt3 * std::exp2(iterationsLeft) /
                                        std::sqrt(std::pow(4.0, iterations) - 1));
  return std::min(TruncateToInt(sigma * sqrt3 + 0.5), kMaxRadius);
}

}  // namespace

void DomainTransform_Filter(Plane<uint8_t> map, float spatialSigma, float rangeSigma,
                            int iterations) {
  const Size turned = {map.height(), map.width()};
  const int64_t longest = std::max(map.width(), map.height());
  const auto rowGuide = OwnedPlane<uint8_t>::Allocate(map.size());
  const auto columnGuide = OwnedPlane<uint8_t>::Allocate(turned);
  const auto columns = OwnedPlane<uint8_t>::Allocate(turned);
  LineDomain domain = {Buffer<int32_t>::Allocate(longest), Buffer<uint32_t>::Allocate(longest + 1),
                       Buffer<uint8_t>::Allocate((longest + 1) * (kMaxRadius + 1) + kRankStride)};
  if (!rowGuide || !columnGuide || !columns || !domain.starts || !domain.sums || !domain.ranks) {
    return;
  }

  CopyPlane(map, rowGuide);
  Transpose(map, columnGuide);
  const int stretch = std::clamp(TruncateToInt(spatialSigma / rangeSigma), 0, kMaxRadius);
  for (int left = iterations - 1; left >= 0; --left) {
    const int radius = BoxRadius(spatialSigma, iterations, left);
    if (radius < 1) break;  // Such a box would not even hold its own sample.
    const Box box = MakeBox(radius, stretch);
    DomainTransform_BoxPass(map, rowGuide, box, domain, columns);
    DomainTransform_BoxPass(columns, columnGuide, box, domain, map);
  }
}

}  // namespace luvolens
