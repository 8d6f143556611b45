// The difference in magnification between the cameras. It is measured across the rows, where
// disparity plays no part.
#pragma once

#include <span>

#include "common/geometry.h"
#include "stereo/surf_matcher/surf_matcher.h"

namespace luvolens {

// How much larger the right image shows vertical distances; always above 0. It is 1 when the
// matches do not agree on a ratio, or agree on one within a thousandth of 1.
float EstimateZoomRatio(std::span<const KelvaneMatch> matches, int height);

// Shrinks the right points by `ratio`, about `centre`.
void UndoZoom(std::span<KelvaneMatch> matches, float ratio, Point centre);

}  // namespace luvolens
