// Grades the background of a mask: its values above the threshold, in bins of equal width.
#pragma once

#include <array>
#include <cstdint>

#include "common/image_desc.h"
#include "common/plane.h"

namespace luvolens {

// The subject has level 0, the background the levels from 1 to this.
inline constexpr int32_t kTopMaskLevel = 10;

class MaskLevels {
 public:
  // Brings the mask to the frame's size and grades it. With kNoThreshold, or a mask that stays
  // below the threshold, the last grading is applied again; before the first, every level is 0.
  // False when memory runs out.
  [[nodiscard]] bool Prepare(ConstPlane<uint8_t> mask, int32_t threshold, Size frame);

  ConstPlane<uint8_t> plane() const { return LumaOf(levelImage_); }

 private:
  void RebuildTable(int64_t threshold, int highest);

  OwnedImage levelImage_;
  std::array<uint8_t, 256> levelTable_ = {};
};

}  // namespace luvolens
