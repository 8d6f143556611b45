// A seed fill that works on runs of pixels, after Heckbert.
#pragma once

#include <cstdint>

#include "common/geometry.h"
#include "common/memory.h"
#include "common/plane.h"
#include "effects/status.h"

namespace luvolens {

// Whether pixels that meet only at a corner touch.
enum class Connectivity { kFour, kEight };

// The columns [left, right] of row y are filled, and row y + direction is still to be searched.
struct FillSegment {
  int left;
  int right;
  int y;
  int direction;
};

struct [[nodiscard]] FillResult {
  GlimoraStatus status = GlimoraStatus::kSuccess;
  int64_t area = 0;
  Rect bounds;  // All four edges belong to it.
};

// Gives `value` to the region of equal pixels that holds the seed. `segments` is scratch of any
// size; it grows as needed, and serves the next fill too. kBadInput for a seed that lies outside
// or has that value already; kOutOfMemory leaves the region partly filled.
FillResult GlimoraFloodFill(Plane<uint8_t> plane, Point seed, uint8_t value,
                            Buffer<FillSegment>& segments, Connectivity connectivity);

}  // namespace luvolens
