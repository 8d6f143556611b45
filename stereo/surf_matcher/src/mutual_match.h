// Pairs keypoints that are each other's nearest neighbour in descriptor space.
#pragma once

#include <cstdint>
#include <span>

#include "common/geometry.h"
#include "stereo/surf_matcher/src/keypoint.h"

namespace luvolens {

inline constexpr int32_t kNoPartner = -1;

struct SurfMatchJob {
  std::span<const KelvaneKeypoint> left;
  std::span<const KelvaneKeypoint> right;
  RowRange rows;                // The left keypoints to find partners for. All others are rivals.
  std::span<int32_t> partners;  // Receives, for each of those, an index into `right` or kNoPartner.
};

// Returns the number of partners found.
int surfMatchRows(const SurfMatchJob& job);

}  // namespace luvolens
