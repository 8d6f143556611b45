/*
 * Finds matches between two grey images and has RectifyFromMatches update the state from them.
 */
#include "stereo/epipolar_rectify/online_rectify.h"

#include "stereo/epipolar_rectify/src/attempt.h"
#include "stereo/surf_matcher/surf_matcher.h"

namespace luvolens {

bool KELVANE_OnlineRectify(OnlineRectification& state, ConstPlane<uint8_t> leftGray,
                           ConstPlane<uint8_t> rightGray, int32_t orientation, int32_t mode) {
  Buffer<KelvaneMatch> matches = surfDetectAndMatch(leftGray, rightGray);
  // The size comes from the left image and stands for both.
  return RectifyFromMatches(state, matches.span(), leftGray.size(), orientation, mode);
}

}  // namespace luvolens
