// A blob detector: peaks of the determinant of a box-filter Hessian, at one scale, in integers.
#pragma once

#include <cstdint>
#include <span>

#include "common/plane.h"
#include "stereo/surf_matcher/src/keypoint.h"

namespace luvolens {

inline constexpr int kMaxKeypoints = 500;

struct HessianResponse {
  int32_t response;   // Modulo 2^32: at extreme contrast it wraps.
  int32_t laplacian;  // 1 unless the trace is negative.
};

// The filter reaches `border` pixels from `centre`; each of its three lobes is `lobe` pixels wide.
HessianResponse hessianResponse(ConstPlane<uint32_t> integral, Point centre, int lobe, int border);

// Writes the keypoints whose response exceeds `threshold`, with their descriptors, and returns
// their number: 0 when memory runs out. The threshold is not negative, and `keypoints` has room for
// kMaxKeypoints.
int fastHessianDetect(ConstPlane<uint8_t> gray, int32_t threshold,
                      std::span<KelvaneKeypoint> keypoints);

}  // namespace luvolens
