/*
 * Finds the mask's highest value, rebuilds the level table from it if the threshold is reached,
 * then resizes the mask and replaces each pixel by its table entry. The table outlives the call,
 * which is how an earlier grading gets applied again.
 */
#include "effects/src/mask_levels.h"

#include <algorithm>

#include "effects/src/effect.h"
#include "effects/src/images.h"
#include "effects/src/plane_resize.h"

namespace luvolens {
namespace {

int HighestValue(ConstPlane<uint8_t> plane) {
  uint8_t highest = 0;
  for (int y = 0; y < plane.height(); ++y) {
    for (const uint8_t value : plane.RowSpan(y)) highest = std::max(highest, value);
  }
  return highest;
}

}  // namespace

bool MaskLevels::Prepare(ConstPlane<uint8_t> mask, int32_t threshold, Size frame) {
  const int highest = HighestValue(mask);
  if (threshold != kNoThreshold && highest >= threshold) RebuildTable(threshold, highest);

  if (!AcquireImage(levelImage_, frame, FMT_GRAY)) return false;
  const Plane<uint8_t> levels = LumaOf(levelImage_);
  if (!ResizeOrCopy(mask, levels)) return false;
  for (int y = 0; y < levels.height(); ++y) {
    for (uint8_t& value : levels.RowSpan(y)) value = levelTable_[value];
  }
  return true;
}

void MaskLevels::RebuildTable(int64_t threshold, int highest) {
  // Rounded up, so that the highest value never passes the top level. Threshold 100 and highest
  // 255 give (155 + 9) / 10 = 16: 101 to 116 become level 1, and 255 becomes 154 / 16 + 1 = 10. If
  // the highest equals the threshold the width is 0, but then no value gets as far as the
  // division.
  const int64_t binWidth = (highest - threshold + kTopMaskLevel - 1) / kTopMaskLevel;
  // A later mask graded with this table may have values above `highest`; they take the top level.
  levelTable_.fill(kTopMaskLevel);
  for (int value = 0; value <= highest; ++value) {
    levelTable_[value] = value <= threshold ? 0 : (value - threshold - 1) / binWidth + 1;
  }
}

}  // namespace luvolens
