#pragma once

#include <array>
#include <cstdint>

namespace luvolens {

// Four sums for each of 3 x 3 blocks around a keypoint. It is not normalised.
using SurfDescriptor = std::array<int32_t, 36>;

struct KelvaneKeypoint {
  float x = 0;  // Whole pixels.
  float y = 0;
  float scale = 0;        // The distance between the descriptor's samples, in pixels.
  int32_t laplacian = 0;  // 1 for a dark blob on a bright ground, 0 for the reverse.
  int32_t response = 0;
  SurfDescriptor descriptor = {};
};

}  // namespace luvolens
