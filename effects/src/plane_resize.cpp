/*
 * Resizes an 8-bit plane by bilinear interpolation in fixed point. The column taps are worked out
 * once; each destination row then blends two source rows that have already been brought to the new
 * width. Those two rows are held from one destination row to the next and recomputed only when
 * their source row changes. ResizeOrCopy supplies the scratch memory, and needs none when the
 * sizes are equal.
 */
#include "effects/src/plane_resize.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/arithmetic.h"

namespace luvolens {
namespace {

constexpr int kWeightBits = 8;
constexpr int kFullWeight = 1 << kWeightBits;

// The two source samples behind a destination row or column, and the share of the second.
struct Tap {
  int first;
  int second;
  int weight;
};

// Aligns pixel centres. From 4 samples to 8, index 3 lies at 3.5 * 0.5 - 0.5 = 1.25: samples 1 and
// 2, weight 64. Index 0 lies at -0.25, where both samples are 0, so the weight has no effect; the
// same holds past the last sample.
Tap TapAt(int index, int sourceLength, int destinationLength) {
  const float scale = static_cast<float>(sourceLength) / destinationLength;
  const float position = (index + 0.5f) * scale - 0.5f;
  const int first = std::clamp(TruncateToInt(position), 0, sourceLength - 1);
  return {first, std::min(TruncateToInt(position + 1), sourceLength - 1),
          TruncateToInt(std::abs(position - first) * kFullWeight)};
}

struct ColumnTaps {
  uint16_t* weights;
  uint16_t* first;
  uint16_t* second;
};

// Writes `count` values at 256 times the sample scale.
void GlimoraResizeRow(const uint8_t* source, ColumnTaps taps, uint16_t* out, int count) {
  for (int x = 0; x < count; ++x) {
    // The weights add up to 256, so the largest result is 255 * 256 = 65280, which fits 16 bits.
    out[x] = source[taps.first[x]] * (kFullWeight - taps.weights[x]) +
             source[taps.second[x]] * taps.weights[x];
  }
}

}  // namespace

ResizeStatus GlimoraResizePlane(std::span<uint16_t> scratch, ConstPlane<uint8_t> source,
                                Plane<uint8_t> destination) {
  if (scratch.data() == nullptr || source.data() == nullptr || destination.data() == nullptr) {
    return ResizeStatus::kMissingPlane;
  }
  const int width = destination.width();
  if (std::ssize(scratch) < int64_t{kResizeScratchPerColumn} * width)
    return ResizeStatus::kScratchTooSmall;

  uint16_t* upper = scratch.data();
  uint16_t* lower = upper + width;
  // The scratch is five runs of `width` values: two resized rows, then the weights and the two
  // sample indices.
  const ColumnTaps columns = {lower + width, lower + 2 * width, lower + 3 * width};
  for (int x = 0; x < width; ++x) {
    const Tap tap = TapAt(x, source.width(), width);
    columns.weights[x] = tap.weight;
    columns.first[x] = tap.first;
    columns.second[x] = tap.second;
  }

  // No source row is -1, so the first destination row computes both.
  Tap held = {-1, -1, 0};
  for (int y = 0; y < destination.height(); ++y) {
    const Tap tap = TapAt(y, source.height(), destination.height());
    // When the position moves on by one source row, the old lower row becomes the upper one. From
    // taps 0 and 1 to taps 1 and 2, only source row 2 is computed.
    if (tap.first != held.first && tap.first == held.second) {
      std::swap(upper, lower);
      std::swap(held.first, held.second);
    }
    if (tap.first != held.first) GlimoraResizeRow(source.Row(tap.first), columns, upper, width);
    if (tap.second != held.second) GlimoraResizeRow(source.Row(tap.second), columns, lower, width);
    held = tap;

    uint8_t* out = destination.Row(y);
    for (int x = 0; x < width; ++x) {
      // Both weightings come off in one shift of 16. Samples 100 and 200 with weight 64 give 25600
      // * 256 + 25600 * 64 = 8192000, which shifts to 125. The difference is a signed int, so a
      // darker lower row works too.
      out[x] = (upper[x] * kFullWeight + (lower[x] - upper[x]) * tap.weight) >> (2 * kWeightBits);
    }
  }
  return ResizeStatus::kResized;
}

bool ResizeOrCopy(ConstPlane<uint8_t> source, Plane<uint8_t> destination) {
  if (source.size() == destination.size()) {
    CopyPlane(source, destination);
    return true;
  }
  auto scratch = Buffer<uint16_t>::Allocate(int64_t{kResizeScratchPerColumn} * destination.width());
  return scratch &&
         GlimoraResizePlane(scratch.span(), source, destination) == ResizeStatus::kResized;
}

}  // namespace luvolens
