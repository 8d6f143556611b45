#include "stereo/depth_map_estimator/src/segment_refine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <span>

#include "common/arithmetic.h"
#include "common/memory.h"
#include "stereo/depth_map_estimator/src/region_labels.h"

namespace luvolens {
namespace {

constexpr int kMaxLabels = 1200;

// Regions below these fractions of the map count as small, and as specks.
constexpr int kSmallDivisor = 100;
constexpr int kSpeckDivisor = 400;
constexpr int kTexturedVariance = 2000;

// So many levels, and a tenth of all levels, are not believed at either end of the range.
constexpr int kLevelMargin = 4;

struct SegmentRegion {
  uint8_t value;
  bool unreliable;
  int64_t count;
  int64_t confidenceSum;
  int64_t graySum;
  int64_t squaredGraySum;
  Rect box;  // Its right and bottom edges lie outside the region.
};

// One row of bits for each label: bit s of row r says that the two regions touch.
using Adjacency = Plane<uint32_t>;
constexpr int kWordBits = 32;

void Connect(Adjacency adjacency, uint32_t a, uint32_t b) {
  adjacency(b / kWordBits, a) |= 1U << (b % kWordBits);
  adjacency(a / kWordBits, b) |= 1U << (a % kWordBits);
}

// In the order of their labels.
template <typename Visit>
void ForEachNeighbour(Adjacency adjacency, int label, Visit visit) {
  for (int word = 0; word < adjacency.width(); ++word) {
    for (uint32_t bits = adjacency(word, label); bits != 0; bits &= bits - 1) {
      visit(word * kWordBits + std::countr_zero(bits));
    }
  }
}

void FindNeighbours(ConstPlane<int32_t> labels, Adjacency adjacency) {
  for (int y = 0; y < labels.height(); ++y) {
    for (int x = 0; x < labels.width(); ++x) {
      const int32_t label = labels(x, y);
      if (x > 0 && labels(x - 1, y) != label) Connect(adjacency, label, labels(x - 1, y));
      if (y > 0 && labels(x, y - 1) != label) Connect(adjacency, label, labels(x, y - 1));
    }
  }
}

void MeasureRegions(ConstPlane<uint8_t> gray, ConstPlane<uint8_t> map,
                    ConstPlane<uint8_t> confidence, ConstPlane<int32_t> labels,
                    std::span<SegmentRegion> regions) {
  for (int y = 0; y < labels.height(); ++y) {
    for (int x = 0; x < labels.width();) {
      const int32_t label = labels(x, y);
      SegmentRegion region = regions[label];
      if (region.count == 0) region.box = {x, y, x, y};
      region.value = map(x, y);
      region.box.left = std::min(region.box.left, x);
      for (; x < labels.width() && labels(x, y) == label; ++x) {
        ++region.count;
        region.confidenceSum += confidence(x, y);
        region.graySum += gray(x, y);
        region.squaredGraySum += gray(x, y) * gray(x, y);
      }
      region.box.right = std::max(region.box.right, x);
      region.box.bottom = y + 1;
      regions[label] = region;
    }
  }
}

// Little texture, and more than four fifths of its bounding box filled.
bool IsPlainBlock(const SegmentRegion& region) {
  const int64_t mean = region.graySum / (region.count + 1);
  const int64_t variance = region.squaredGraySum / (region.count + 1) - mean * mean;
  return variance < kTexturedVariance &&
         4 * region.box.width() * region.box.height() < 5 * region.count;
}

bool IsUnreliable(const SegmentRegion& region, int neighbours, int64_t mapArea,
                  Quantisation quantisation) {
  const int margin = kLevelMargin + quantisation.levels / 10;
  if (!InRange(quantisation.LevelOf(region.value), margin, quantisation.levels - margin)) {
    return true;
  }
  if (region.count < mapArea / kSpeckDivisor) return true;
  return region.count < mapArea / kSmallDivisor && (neighbours <= 1 || IsPlainBlock(region));
}

// A neighbour counts only when it outweighs all that counted before it. False when none does.
bool AdoptNeighbours(std::span<SegmentRegion> regions, Adjacency adjacency, int label) {
  float weightSum = 0;
  float valueSum = 0;
  ForEachNeighbour(adjacency, label, [&](int neighbour) {
    if (regions[neighbour].unreliable) return;
    const float weight = std::sqrt(static_cast<float>(regions[neighbour].confidenceSum));
    if (weight <= weightSum) return;
    weightSum += weight;
    valueSum += weight * regions[neighbour].value;
  });
  if (weightSum == 0) return false;

  regions[label].value = TruncateToInt(valueSum / weightSum);
  regions[label].unreliable = false;
  return true;
}

// A mended region is reliable at once, so values spread inward until no region can be reached.
void MendRegions(std::span<SegmentRegion> regions, Adjacency adjacency) {
  for (bool changed = true; changed;) {
    changed = false;
    for (int label = 1; label < std::ssize(regions); ++label) {
      if (regions[label].unreliable && AdoptNeighbours(regions, adjacency, label)) changed = true;
    }
  }
}

}  // namespace

void Segment_Refine(Workspace& workspace, ConstPlane<uint8_t> gray, Plane<uint8_t> map,
                    ConstPlane<uint8_t> confidence, Quantisation quantisation) {
  const Workspace::Scope scope(workspace);
  const Plane<int32_t> labels = workspace.TakePlane<int32_t>(map.size());
  if (!labels) return;
  const int labelCount = Label_EqualRegions(workspace, map, labels);
  if (!InRange(labelCount, 1, kMaxLabels)) return;
  const std::span<SegmentRegion> regions = workspace.TakeZeroed<SegmentRegion>(labelCount);
  const Plane<uint32_t> adjacency =
      workspace.TakeZeroedPlane<uint32_t>({labelCount / kWordBits + 1, labelCount});
  if (regions.empty() || !adjacency) return;

  MeasureRegions(gray, map, confidence, labels, regions);
  FindNeighbours(labels, adjacency);
  for (int label = 1; label < labelCount; ++label) {
    int neighbours = 0;
    ForEachNeighbour(adjacency, label, [&](int) { ++neighbours; });
    regions[label].unreliable = IsUnreliable(regions[label], neighbours, map.area(), quantisation);
  }
  MendRegions(regions, adjacency);
  for (int y = 0; y < map.height(); ++y) {
    std::ranges::transform(labels.RowSpan(y), map.Row(y),
                           [table = regions.data()](int32_t label) { return table[label].value; });
  }
}

}  // namespace luvolens
