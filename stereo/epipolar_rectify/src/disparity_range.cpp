#include "stereo/epipolar_rectify/src/disparity_range.h"

#include <algorithm>
#include <numeric>

#include "common/arithmetic.h"
#include "common/memory.h"

namespace luvolens {
namespace {

// An end lies at the outermost window of bins that holds a quorum of the matches.
constexpr int kWindow = 5;
constexpr int kQuorum = 3;
constexpr int kRectifiedLowerQuorum = 6;
constexpr int kMargin = 16;

// The schedule reworks a range after every attempt, and makes an inverted one more so. An end that
// is carried over time and again is held to this, far beyond any image, so that it never overflows.
constexpr int32_t kFarthestEnd = 1 << 16;

template <typename OffsetOf>
MatchRange RangeOfOffsets(std::span<const KelvaneMatch> matches, int width, int lowerQuorum,
                          MatchRange previous, const OffsetOf& offsetOf) {
  auto histogram = Buffer<int32_t>::AllocateZeroed(int64_t{width} + 1);
  if (!histogram) return {};
  const int half = width / 2;
  for (const KelvaneMatch& match : matches) {
    ++histogram[std::clamp(TruncateToInt(offsetOf(match)), -half, half) + half];
  }
  const auto windowAt = [&](int first) {
    return std::accumulate(&histogram[first], &histogram[first] + kWindow, 0);
  };

  // The first and the last bin, where clamped offsets gather, belong to no window.
  int32_t low = std::clamp(previous.dmin, -kFarthestEnd, kFarthestEnd);
  int32_t high = std::clamp(previous.dmax, -kFarthestEnd, kFarthestEnd);
  for (int first = 1; first <= width - kWindow; ++first) {
    if (windowAt(first) < lowerQuorum) continue;
    low = first - half - kMargin;
    break;
  }
  for (int last = width - 1; last >= kWindow; --last) {
    if (windowAt(last - kWindow + 1) < kQuorum) continue;
    high = last - half + kMargin;
    break;
  }
  // The top gives up one level, a carried one too. The levels are capped by whoever takes the
  // margins off again, so that the cap cuts only once.
  return {low, high - 1};
}

}  // namespace

MatchRange KELVANE_RangeFromMatches(std::span<const KelvaneMatch> matches, int width,
                                    MatchRange previous) {
  return RangeOfOffsets(matches, width, kQuorum, previous,
                        [](const KelvaneMatch& match) { return match.leftX - match.rightX; });
}

MatchRange KELVANE_RangeFromMatchesH(std::span<const KelvaneMatch> matches,
                                     const Homographies& homographies, int width,
                                     MatchRange previous) {
  const auto rectifiedOffset = [&](const KelvaneMatch& match) {
    return MapThrough(homographies.left, match.leftX, match.leftY)[0] -
           MapThrough(homographies.right, match.rightX, match.rightY)[0];
  };
  return RangeOfOffsets(matches, width, kRectifiedLowerQuorum, previous, rectifiedOffset);
}

}  // namespace luvolens
