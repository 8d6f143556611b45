// Describes the surroundings of a keypoint by sums of Haar wavelet responses.
#pragma once

#include <cstdint>
#include <span>

#include "common/plane.h"
#include "stereo/surf_matcher/src/keypoint.h"

namespace luvolens {

// The samples are not centred: they reach 10 times the scale, and one more pixel, up and to the
// left, and 6 times the scale down and to the right. All that must lie inside the image.
SurfDescriptor surfDescriptor(ConstPlane<uint32_t> integral, const KelvaneKeypoint& keypoint);

void surfDescriptorBatch(ConstPlane<uint32_t> integral, std::span<KelvaneKeypoint> keypoints);

}  // namespace luvolens
