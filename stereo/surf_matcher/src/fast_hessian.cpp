#include "stereo/surf_matcher/src/fast_hessian.h"

#include <algorithm>

#include "common/memory.h"
#include "common/simd.h"
#include "stereo/surf_matcher/intergral_image.h"
#include "stereo/surf_matcher/src/box_integral.h"
#include "stereo/surf_matcher/src/descriptor.h"

namespace luvolens {
namespace {

constexpr int kLobe = 11;
constexpr int kFilterReach = 16;
constexpr float kKeypointScale = 4;

// The weight of the mixed derivative: 0.9.
constexpr int kMixedWeight = 3686;
constexpr int kMixedWeightBits = 12;

// Filters and descriptors stay inside this margin, so neither tests its bounds.
constexpr int kMargin = 60;

// Each band has a quota of its own, which spreads the keypoints over the height of the image.
constexpr int kBands = 4;
constexpr int kBandQuota = kMaxKeypoints / kBands;
constexpr int kCandidateLimit = 499;

constexpr int kGridStep = 3;
constexpr int kRefinementReach = 2;
constexpr int kLanes = 4;

struct Candidate {
  Point position;
  int32_t laplacian;
  int32_t response;
};

struct HessianBand {
  ConstPlane<uint32_t> integral;
  Point origin;  // Of the coarse grid, in the image.
  Size gridSize;
  int32_t threshold;

  Point PositionOf(int i, int j) const {
    return {origin.x + kGridStep * i, origin.y + kGridStep * j};
  }
};

struct HessianLanes {
  I32x4 response;
  I32x4 trace;
};

// `integral(x, y)` gives each lane the entry at that offset from the lane's own point.
template <typename Integral>
HWY_INLINE HessianLanes Hessian(const Integral& integral, int lobe, int border) {
  const auto box = [&](int row, int col, int rows, int cols) {
    return SumOfBox(integral, row, col, rows, cols);
  };
  const auto thrice = [](U32x4 v) { return v + v + v; };
  const int breadth = 2 * lobe - 1;
  const U32x4 dxx =
      box(1 - lobe, -border, breadth, 3 * lobe) - thrice(box(1 - lobe, -lobe / 2, breadth, lobe));
  const U32x4 dyy =
      box(-border, 1 - lobe, 3 * lobe, breadth) - thrice(box(-lobe / 2, 1 - lobe, lobe, breadth));
  const U32x4 dxy = box(-lobe, 1, lobe, lobe) + box(1, -lobe, lobe, lobe) -
                    box(-lobe, -lobe, lobe, lobe) - box(1, 1, lobe, lobe);

  const I32x4 scaled = hn::BitCast(kI32x4, dxy * hn::Set(kU32x4, kMixedWeight));
  const U32x4 mixed = hn::BitCast(kU32x4, hn::ShiftRight<kMixedWeightBits>(scaled));
  return {hn::BitCast(kI32x4, dxx * dyy - mixed * mixed), hn::BitCast(kI32x4, dxx + dyy)};
}

// At four neighbouring pixels of a row.
HessianLanes HessianAtPixels(ConstPlane<uint32_t> integral, Point first) {
  const auto entries = [&](int x, int y) {
    return hn::LoadU(kU32x4, &integral(first.x + x, first.y + y));
  };
  return Hessian(entries, kLobe, kFilterReach);
}

// At four neighbouring points of a grid row.
HessianLanes HessianAtGridPoints(ConstPlane<uint32_t> integral, Point first) {
  static_assert(kGridStep == 3);
  const auto entries = [&](int x, int y) {
    U32x4 onGrid, second, third;
    hn::LoadInterleaved3(kU32x4, &integral(first.x + x, first.y + y), onGrid, second, third);
    return onGrid;
  };
  return Hessian(entries, kLobe, kFilterReach);
}

void FillGrid(const HessianBand& band, Plane<int32_t> grid) {
  for (int j = 0; j < grid.height(); ++j) {
    int i = 0;
    for (; i <= grid.width() - kLanes; i += kLanes) {
      const HessianLanes hessian = HessianAtGridPoints(band.integral, band.PositionOf(i, j));
      hn::StoreU(hessian.response, kI32x4, &grid(i, j));
    }
    for (; i < grid.width(); ++i) {
      grid(i, j) =
          hessianResponse(band.integral, band.PositionOf(i, j), kLobe, kFilterReach).response;
    }
  }
}

bool ExceedsItsNeighbours(ConstPlane<int32_t> grid, int i, int j) {
  for (int dj = -1; dj <= 1; ++dj) {
    for (int di = -1; di <= 1; ++di) {
      if ((di != 0 || dj != 0) && grid(i + di, j + dj) >= grid(i, j)) return false;
    }
  }
  return true;
}

// The strongest pixel around a peak of the grid: the leftmost of equals, and of those the lowest.
// The search is one vector wide, so it reaches two pixels to the left but only one to the right.
Candidate RefinePeak(ConstPlane<uint32_t> integral, Point peak) {
  const int left = peak.x - kRefinementReach;
  HessianLanes best = {hn::Zero(kI32x4), hn::Zero(kI32x4)};
  I32x4 bestRow = hn::Set(kI32x4, peak.y);
  for (int y = peak.y - kRefinementReach; y <= peak.y + kRefinementReach; ++y) {
    const HessianLanes hessian = HessianAtPixels(integral, {left, y});
    const auto weaker = hn::Lt(hessian.response, best.response);
    best.response = hn::Max(best.response, hessian.response);
    best.trace = hn::IfThenElse(weaker, best.trace, hessian.trace);
    bestRow = hn::IfThenElse(weaker, bestRow, hn::Set(kI32x4, y));
  }

  const I32x4 strongest = hn::MaxOfLanes(kI32x4, best.response);
  const int lane = static_cast<int>(hn::FindFirstTrue(kI32x4, hn::Eq(best.response, strongest)));
  return {.position = {left + lane, hn::ExtractLane(bestRow, lane)},
          .laplacian = hn::ExtractLane(best.trace, lane) > 0,
          .response = hn::GetLane(strongest)};
}

// Returns the part of `room` that it filled. The scan ends when the room is full.
std::span<Candidate> FindCandidates(const HessianBand& band, std::span<Candidate> room) {
  auto responses = HeapBuffer<int32_t>::Allocate(band.gridSize.area());
  if (!responses) return {};
  const Plane<int32_t> grid(responses.data(), band.gridSize);
  FillGrid(band, grid);

  size_t count = 0;
  for (int j = 1; j < grid.height() - 1; ++j) {
    for (int i = 1; i < grid.width() - 1; ++i) {
      if (grid(i, j) <= band.threshold || !ExceedsItsNeighbours(grid, i, j)) continue;
      room[count++] = RefinePeak(band.integral, band.PositionOf(i, j));
      if (count == room.size()) return room;
    }
  }
  return room.first(count);
}

// Doubles the threshold until the quota is met. In 64 bits it outgrows every response at last.
std::span<Candidate> ThinOut(std::span<Candidate> candidates, int32_t threshold) {
  for (int64_t bar = 2 * int64_t{std::max(threshold, 1)}; candidates.size() > kBandQuota;
       bar *= 2) {
    const auto isWeak = [bar](const Candidate& candidate) { return candidate.response <= bar; };
    candidates = {candidates.begin(), std::remove_if(candidates.begin(), candidates.end(), isWeak)};
  }
  return candidates;
}

HessianBand BandOf(ConstPlane<uint32_t> integral, int index, int32_t threshold) {
  const Size inner = {integral.width() - 2 * kMargin, integral.height() - 2 * kMargin};
  const int firstRow = kMargin + index * inner.height / kBands;
  const int lastRow = kMargin + (index + 1) * inner.height / kBands;
  return {.integral = integral,
          .origin = {kMargin, firstRow},
          .gridSize = {inner.width / kGridStep + 1, (lastRow - firstRow) / kGridStep + 1},
          .threshold = threshold};
}

}  // namespace

HessianResponse hessianResponse(ConstPlane<uint32_t> integral, Point centre, int lobe, int border) {
  const auto entry = [&](int x, int y) {
    return hn::Set(kU32x4, integral(centre.x + x, centre.y + y));
  };
  const HessianLanes hessian = Hessian(entry, lobe, border);
  return {hn::GetLane(hessian.response), hn::GetLane(hessian.trace) >= 0};
}

int fastHessianDetect(ConstPlane<uint8_t> gray, int32_t threshold,
                      std::span<KelvaneKeypoint> keypoints) {
  auto integral = OwnedPlane<uint32_t>::Allocate(gray.size());
  auto room = Buffer<Candidate>::Allocate(kCandidateLimit);
  if (!integral || !room) return 0;
  IntegralImage_U32(gray, integral);

  int count = 0;
  for (int index = 0; index < kBands; ++index) {
    const HessianBand band = BandOf(integral, index, threshold);
    if (band.gridSize.width < 3 || band.gridSize.height < 3) continue;  // A peak needs neighbours.
    for (const Candidate& candidate : ThinOut(FindCandidates(band, room.span()), threshold)) {
      keypoints[count++] = {.x = static_cast<float>(candidate.position.x),
                            .y = static_cast<float>(candidate.position.y),
                            .scale = kKeypointScale,
                            .laplacian = candidate.laplacian,
                            .response = candidate.response};
    }
  }
  surfDescriptorBatch(integral, keypoints.first(count));
  return count;
}

}  // namespace luvolens
