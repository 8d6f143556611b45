// Matches between two cameras whose geometry is known.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "stereo/epipolar_rectify/src/epipolar_model.h"

namespace luvolens::test {

inline constexpr Size kWorkSize = {400, 300};

// A grid of 8 x 6 points with disparities of 3 to 14 pixels, as cameras turned by `params` see it.
// The right rows are off by up to `jitter` pixels.
inline std::vector<KelvaneMatch> MatchesSeenBy(const RectifyParams& params, double jitter = 0) {
  const Homographies cameras = rectifyFinalize(kWorkSize, params);
  std::vector<KelvaneMatch> matches;
  for (int i = 0; i < 48; ++i) {
    const int x = 60 + 40 * (i % 8);
    const int y = 60 + 36 * (i / 8);
    const auto left = MapThrough(Inverse3(cameras.left), x, y);
    const auto right =
        MapThrough(Inverse3(cameras.right), x - 3 - i * 7 % 12, y + jitter * std::sin(i * i));
    matches.push_back({static_cast<float>(left[0]), static_cast<float>(left[1]),
                       static_cast<float>(right[0]), static_cast<float>(right[1])});
  }
  return matches;
}

// How many rows apart the worst match lies after rectification.
inline double WorstRowError(const Homographies& rectify, const std::vector<KelvaneMatch>& matches) {
  double worst = 0;
  for (const KelvaneMatch& match : matches) {
    worst = std::max(worst, std::abs(MapThrough(rectify.left, match.leftX, match.leftY)[1] -
                                     MapThrough(rectify.right, match.rightX, match.rightY)[1]));
  }
  return worst;
}

}  // namespace luvolens::test
