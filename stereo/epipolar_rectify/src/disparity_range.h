// The disparities worth searching: those that several matches agree on, and a margin around them.
#pragma once

#include <cstdint>
#include <span>

#include "stereo/epipolar_rectify/src/epipolar_model.h"
#include "stereo/surf_matcher/surf_matcher.h"

namespace luvolens {

// Both ends belong to it.
struct MatchRange {
  int32_t dmin = 0;
  int32_t dmax = 0;

  bool operator==(const MatchRange&) const = default;
};

// From the offsets leftX - rightX below half of `width`. An end on which too few matches agree is
// taken from `previous`. The range may have more levels than the depth task searches, and is
// [0, 0] when memory runs out.
MatchRange KELVANE_RangeFromMatches(std::span<const KelvaneMatch> matches, int width,
                                    MatchRange previous);

// The same from the rectified points. The lower end needs twice as many matches.
MatchRange KELVANE_RangeFromMatchesH(std::span<const KelvaneMatch> matches,
                                     const Homographies& homographies, int width,
                                     MatchRange previous);

}  // namespace luvolens
