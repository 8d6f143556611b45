// A path's cost at a pixel is the matching cost plus a surcharge of at most the jump penalty. Only
// the surcharges are kept, and those of a path and its reverse fit one byte together.
#include "stereo/depth_map_estimator/src/semi_global_matching.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "common/arithmetic.h"
#include "common/simd.h"

namespace luvolens {
namespace {

constexpr int kStepPenalty = 20;   // For a change of one level.
constexpr int kJumpPenalty = 100;  // For a larger one, less the gray difference across the step.
constexpr int kMaxEdgeRelief = 90;
constexpr int kPaths = 4;

// The path cost of levels that do not exist: beyond a jump from every real one.
constexpr uint8_t kUnreachable = 255;
static_assert(kMaxCost + kJumpPenalty < kUnreachable && 2 * kJumpPenalty <= UINT8_MAX);

// The gray difference from each pixel to the next in its row, and in its column.
struct EdgeMaps {
  Plane<uint8_t> horizontal;
  Plane<uint8_t> vertical;
};

void SGM_EdgeStrength(ConstPlane<uint8_t> gray, Plane<uint8_t> horizontal,
                      Plane<uint8_t> vertical) {
  for (int y = 0; y < gray.height(); ++y) {
    const uint8_t* row = gray.Row(y);
    const uint8_t* below = gray.Row(std::min(y + 1, gray.height() - 1));
    for (int x = 0; x < gray.width() - 1; ++x) horizontal(x, y) = std::abs(row[x + 1] - row[x]);
    horizontal(gray.width() - 1, y) = 0;
    for (int x = 0; x < gray.width(); ++x) vertical(x, y) = std::abs(below[x] - row[x]);
  }
}

// The path costs of one pixel. The group count is a constant so that they stay in registers.
template <int kGroups>
using PathCosts = std::array<U8x16, kGroups>;

// A path and its reverse share their surcharges: the first walk writes them, the second adds to
// them.
enum class Direction { kForwards, kBackwards };

// Moves a path on to the next pixel, and gives that pixel its surcharges. `padding` is kUnreachable
// in the spare lanes of the last group and 0 in the others.
template <int kGroups, Direction kDirection>
HWY_INLINE void SGM_PathUpdate(PathCosts<kGroups>& path, const uint8_t* costs, uint8_t* surcharges,
                               int jumpPenalty, U8x16 padding) {
  const PathCosts<kGroups> previous = path;
  U8x16 least = previous[0];
  HWY_UNROLL(4)
  for (int i = 1; i < kGroups; ++i) least = hn::Min(least, previous[i]);
  least = hn::MinOfLanes(kU8x16, least);

  const U8x16 unreachable = hn::Set(kU8x16, kUnreachable);
  HWY_UNROLL(4)
  for (int i = 0; i < kGroups; ++i) {
    const U8x16 before = i > 0 ? previous[i - 1] : unreachable;
    const U8x16 after = i + 1 < kGroups ? previous[i + 1] : unreachable;
    const U8x16 neighbour = hn::Min(hn::CombineShiftRightBytes<15>(kU8x16, previous[i], before),
                                    hn::CombineShiftRightBytes<1>(kU8x16, after, previous[i]));
    const U8x16 nearby =
        hn::Min(previous[i], hn::SaturatedAdd(neighbour, hn::Set(kU8x16, kStepPenalty)));
    const U8x16 surcharge = hn::Min(hn::Sub(nearby, least), hn::Set(kU8x16, jumpPenalty));

    const int k = i * kLevelsPerGroup;
    path[i] = hn::Add(hn::LoadU(kU8x16, costs + k), surcharge);
    const U8x16 total = kDirection == Direction::kForwards
                            ? surcharge
                            : hn::Add(hn::LoadU(kU8x16, surcharges + k), surcharge);
    hn::StoreU(total, kU8x16, surcharges + k);
  }
  path.back() = hn::Or(path.back(), padding);
}

// The grid as lines to walk along: its rows or its columns. Steps count pixels in row order.
struct Lines {
  int count;
  int length;
  int stepAlong;
  int stepAcross;
  const uint8_t* edgesAlong;
  const uint8_t* edgesAcross;
};

// Walks up one line and down the next. An odd last line is left out.
template <int kGroups, Direction kDirection>
void WalkSerpentine(const CostVolume& costs, Lines lines, CostVolume& surcharges) {
  constexpr int kStride = kGroups * kLevelsPerGroup;
  const uint8_t* allCosts = costs.At(0, 0);
  uint8_t* allSurcharges = surcharges.At(0, 0);
  const U8x16 padding = hn::VecFromMask(
      kU8x16, hn::Not(hn::FirstN(kU8x16, costs.levels() - (kStride - kLevelsPerGroup))));

  const int count = RoundDownToMultiple(lines.count, 2);
  const bool backwards = kDirection == Direction::kBackwards;
  int pixel = backwards ? (count - 1) * lines.stepAcross : 0;
  int previous = pixel;
  int step = lines.stepAlong;

  PathCosts<kGroups> path;
  path.fill(hn::Zero(kU8x16));  // So the first pixel has no surcharge.
  for (int line = 0; line < count; ++line) {
    const uint8_t* edges = lines.edgesAcross;
    PathCosts<kGroups> current = path;  // Only a copy that no other line sees stays in registers.
    for (int i = 0; i < lines.length; ++i) {
      const int relief = std::min<int>(edges[std::min(pixel, previous)], kMaxEdgeRelief);
      SGM_PathUpdate<kGroups, kDirection>(current, allCosts + pixel * kStride,
                                          allSurcharges + pixel * kStride, kJumpPenalty - relief,
                                          padding);
      edges = lines.edgesAlong;
      previous = pixel;
      pixel += step;
    }
    path = current;
    pixel = previous + (backwards ? -lines.stepAcross : lines.stepAcross);
    step = -step;
  }
}

template <Direction kDirection>
void Walk(const CostVolume& costs, const Lines& lines, CostVolume& surcharges) {
  constexpr std::array kWalks = {WalkSerpentine<1, kDirection>, WalkSerpentine<2, kDirection>,
                                 WalkSerpentine<3, kDirection>, WalkSerpentine<4, kDirection>};
  kWalks[costs.stride() / kLevelsPerGroup - 1](costs, lines, surcharges);
}

Lines RowsOf(const EdgeMaps& edges) {
  const auto [width, height] = edges.horizontal.size();
  return {height, width, 1, width, edges.horizontal.data(), edges.vertical.data()};
}

Lines ColumnsOf(const EdgeMaps& edges) {
  const auto [width, height] = edges.horizontal.size();
  return {width, height, width, 1, edges.vertical.data(), edges.horizontal.data()};
}

// An odd last line keeps no surcharges.
void ClearLineLeftOut(const Lines& lines, CostVolume& surcharges) {
  if (lines.count % 2 == 0) return;
  uint8_t* first = surcharges.At(0, 0) + (lines.count - 1) * lines.stepAcross * surcharges.stride();
  for (int i = 0; i < lines.length; ++i) {
    FillBytes(first + i * lines.stepAlong * surcharges.stride(), 0, surcharges.stride());
  }
}

void SGM_PathRows(const CostVolume& costs, const EdgeMaps& edges, CostVolume& surcharges) {
  Walk<Direction::kForwards>(costs, RowsOf(edges), surcharges);
}

void SGM_PathRowsBack(const CostVolume& costs, const EdgeMaps& edges, CostVolume& surcharges) {
  Walk<Direction::kBackwards>(costs, RowsOf(edges), surcharges);
}

void SGM_PathCols(const CostVolume& costs, const EdgeMaps& edges, CostVolume& surcharges) {
  Walk<Direction::kForwards>(costs, ColumnsOf(edges), surcharges);
}

void SGM_PathColsBack(const CostVolume& costs, const EdgeMaps& edges, CostVolume& surcharges) {
  Walk<Direction::kBackwards>(costs, ColumnsOf(edges), surcharges);
}

// A bid is the sum of the four path costs with the entry's index below it, so that the lowest bid
// names the winner and no two are equal.
constexpr int kIndexBits = 6;
constexpr int kMaxEntries = 1 << kIndexBits;
constexpr uint16_t kNoBid = UINT16_MAX;
static_assert(kPaths * (kMaxCost + kJumpPenalty) < kNoBid >> kIndexBits);

struct Ranking {
  int entry;
  int best;  // The lowest sum and the next.
  int second;
};

// Each entry's index, eight to a vector, and kNoBid for the padding, which fills the last group of
// levels.
template <int kGroups>
using Indices = std::array<U16x8, 2 * kGroups>;

// The group count is a constant, so that the loop over them unrolls and the indices stay in
// registers.
template <int kGroups>
HWY_INLINE Ranking RankEntries(const uint8_t* costs, const uint8_t* alongRows,
                               const uint8_t* alongColumns, const Indices<kGroups>& indices) {
  U16x8 lowest = hn::Set(kU16x8, kNoBid);
  U16x8 nextLowest = lowest;
  const auto take = [&](U16x8 own, U16x8 rows, U16x8 columns, int k) {
    const U16x8 sums = own * hn::Set(kU16x8, kPaths) + rows + columns;
    const U16x8 bids = hn::Or(hn::ShiftLeft<kIndexBits>(sums), indices[k / (kLevelsPerGroup / 2)]);
    nextLowest = hn::Min(nextLowest, hn::Max(lowest, bids));
    lowest = hn::Min(lowest, bids);
  };
  HWY_UNROLL(4)
  for (int k = 0; k < kGroups * kLevelsPerGroup; k += kLevelsPerGroup) {
    const U8x16 own = hn::LoadU(kU8x16, costs + k);
    const U8x16 rows = hn::LoadU(kU8x16, alongRows + k);
    const U8x16 columns = hn::LoadU(kU8x16, alongColumns + k);
    take(WidenLow(own), WidenLow(rows), WidenLow(columns), k);
    take(WidenHigh(own), WidenHigh(rows), WidenHigh(columns), k + kLevelsPerGroup / 2);
  }
  const U16x8 winner = hn::MinOfLanes(kU16x8, lowest);
  const U16x8 others = hn::IfThenElse(hn::Eq(lowest, winner), nextLowest, lowest);
  const int bid = hn::GetLane(winner);
  return {bid % kMaxEntries, bid >> kIndexBits,
          hn::GetLane(hn::MinOfLanes(kU16x8, others)) >> kIndexBits};
}

uint8_t ConfidenceOf(const Ranking& ranking) {
  constexpr float kCertainLead = 0.8f;
  constexpr float kAboveZero = 0.0001f;
  const float lead = (ranking.second - ranking.best) / (ranking.best + kAboveZero);
  return TruncateToInt(std::min(lead * 255 / kCertainLead, 255.0f));
}

// Returns the total of the winning sums.
template <int kGroups>
int64_t SGM_SelectDisparity(const CostVolume& costs, const CostVolume& alongRows,
                            const CostVolume& alongColumns, Plane<uint8_t> levels,
                            Plane<uint8_t> confidence) {
  constexpr int kStride = kGroups * kLevelsPerGroup;
  const int count = costs.levels();
  std::array<uint16_t, kStride> entries;
  for (int k = 0; k < kStride; ++k) entries[k] = k < count ? k : kNoBid;
  Indices<kGroups> indices;
  for (int i = 0; i < 2 * kGroups; ++i) {
    indices[i] = hn::LoadU(kU16x8, &entries[i * kLevelsPerGroup / 2]);
  }

  int64_t total = 0;
  for (int y = 0; y < levels.height(); ++y) {
    const std::array rows = {costs.At(0, y), alongRows.At(0, y), alongColumns.At(0, y)};
    for (int x = 0; x < levels.width(); ++x) {
      const Ranking ranking = RankEntries<kGroups>(rows[0] + x * kStride, rows[1] + x * kStride,
                                                   rows[2] + x * kStride, indices);
      levels(x, y) = count - 1 - ranking.entry;
      confidence(x, y) = ConfidenceOf(ranking);
      total += ranking.best;
    }
  }
  return total;
}

int64_t SelectDisparity(const CostVolume& costs, const CostVolume& alongRows,
                        const CostVolume& alongColumns, Plane<uint8_t> levels,
                        Plane<uint8_t> confidence) {
  constexpr std::array kSelections = {SGM_SelectDisparity<1>, SGM_SelectDisparity<2>,
                                      SGM_SelectDisparity<3>, SGM_SelectDisparity<4>};
  return kSelections[costs.stride() / kLevelsPerGroup - 1](costs, alongRows, alongColumns, levels,
                                                           confidence);
}

}  // namespace

int32_t SGM_Match(Workspace& workspace, const CostVolume& costs, ConstPlane<uint8_t> gray,
                  Plane<uint8_t> levels, Plane<uint8_t> confidence) {
  const Size size = costs.size();
  const Workspace::Scope scope(workspace);
  const EdgeMaps edges = {workspace.TakePlane<uint8_t>(size), workspace.TakePlane<uint8_t>(size)};
  auto alongRows = CostVolume::Take(workspace, size, costs.levels());
  auto alongColumns = CostVolume::Take(workspace, size, costs.levels());
  if (!edges.horizontal || !edges.vertical || !alongRows || !alongColumns) return kSgmNoMemory;

  ClearLineLeftOut(RowsOf(edges), alongRows);
  ClearLineLeftOut(ColumnsOf(edges), alongColumns);
  SGM_EdgeStrength(gray, edges.horizontal, edges.vertical);
  SGM_PathRows(costs, edges, alongRows);
  SGM_PathRowsBack(costs, edges, alongRows);
  SGM_PathCols(costs, edges, alongColumns);
  SGM_PathColsBack(costs, edges, alongColumns);
  const int64_t total = SelectDisparity(costs, alongRows, alongColumns, levels, confidence);
  return static_cast<int32_t>(2 * total / size.area());
}

}  // namespace luvolens
