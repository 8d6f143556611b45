// The range of levels that a disparity map uses, and the stretching of a narrow one.
#pragma once

#include <cstdint>

#include "common/plane.h"

namespace luvolens {

// This many samples in a thousand, at either end of a disparity map's range, count as outliers.
inline constexpr int kOutlierPermille = 5;

// Both ends belong to the range.
struct LevelRange {
  int low = 0;
  int high = 0;

  // From one end to the other: one less than the levels in the range.
  int span() const { return high - low; }
  bool operator==(const LevelRange&) const = default;
};

// The levels that remain without the lowest and the highest `permille` (at most 100) in a thousand.
// One pixel of each whole 2 x 2 block is sampled; without any, the range is {255, 0}.
LevelRange Engine_PercentileRange(ConstPlane<uint8_t> image, int permille);

struct ContrastStretch {
  LevelRange before;
  float gain = 1.0f;  // Levels after the stretch for each level before it.
};

// Spreads a range of fewer than 60 levels over 60, in place, so that a shallow scene still gets a
// graded blur. Outliers land on the ends of the new range.
ContrastStretch Engine_StretchDepthContrast(Plane<uint8_t> image);

}  // namespace luvolens
