#include "stereo/epipolar_rectify/src/zoom_ratio.h"

#include <cmath>

namespace luvolens {
namespace {

// Two matches give a ratio when they lie more than this fraction of the height apart.
constexpr int kHeightPerSeparation = 6;

// The ratios of one match count when there are enough of them and they agree.
constexpr int kMinRatios = 2;
constexpr float kMaxVariance = 0.0001f;

constexpr float kNoZoomAbove = 0.999f;
constexpr float kNoZoomBelow = 1.001f;

struct Ratios {
  int count = 0;
  float sum = 0;
  float sumOfSquares = 0;

  float variance() const { return sumOfSquares / count - (sum * sum / count) / count; }
};

Ratios RatiosOf(const KelvaneMatch& match, std::span<const KelvaneMatch> others, float separation) {
  Ratios ratios;
  for (const KelvaneMatch& other : others) {
    const float leftDistance = std::abs(match.leftY - other.leftY);
    if (leftDistance <= separation) continue;
    const float ratio = std::abs(match.rightY - other.rightY) / leftDistance;
    ++ratios.count;
    ratios.sum += ratio;
    ratios.sumOfSquares += ratio * ratio;
  }
  return ratios;
}

}  // namespace

float EstimateZoomRatio(std::span<const KelvaneMatch> matches, int height) {
  const auto separation = static_cast<float>(height / kHeightPerSeparation);
  int count = 0;
  float sum = 0;
  for (size_t i = 0; i < matches.size(); ++i) {
    const Ratios ratios = RatiosOf(matches[i], matches.subspan(i + 1), separation);
    if (ratios.count >= kMinRatios && ratios.variance() < kMaxVariance) {
      count += ratios.count;
      sum += ratios.sum;
    }
  }

  // Without any ratios, or with right points that all share one row, there is nothing to go by.
  if (sum == 0) return 1;
  const float ratio = sum / count;
  return ratio > kNoZoomAbove && ratio < kNoZoomBelow ? 1 : ratio;
}

void UndoZoom(std::span<KelvaneMatch> matches, float ratio, Point centre) {
  for (KelvaneMatch& match : matches) {
    match.rightX = centre.x + (match.rightX - centre.x) / ratio;
    match.rightY = centre.y + (match.rightY - centre.y) / ratio;
  }
}

}  // namespace luvolens
