// One attempt at online rectification, from the matches on.
#pragma once

#include <cstdint>
#include <span>

#include "common/geometry.h"
#include "stereo/epipolar_rectify/online_rectify.h"
#include "stereo/surf_matcher/surf_matcher.h"

namespace luvolens {

// KELVANE_OnlineRectify for two images of `size` that gave these matches. It overwrites them.
[[nodiscard]] bool RectifyFromMatches(OnlineRectification& state, std::span<KelvaneMatch> matches,
                                      Size size, int32_t orientation, int32_t mode);

}  // namespace luvolens
