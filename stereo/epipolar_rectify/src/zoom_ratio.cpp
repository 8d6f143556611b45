#include "stereo/epipolar_rectify/src/zoom_ratio.h"

#include <cmath>
#include <optional>

#include "common/matrix3.h"

namespace luvolens {
namespace {

// Two matches give a ratio when they lie more than this fraction of the height apart.
constexpr int kHeightPerSeparation = 6;

// The ratios of one match count when there are enough of them and they agree.
constexpr int kMinRatios = 2;
constexpr float kMaxVariance = 0.0001f;

// How far the pooled ratio may lie from the slope that all matches show together.
constexpr float kMaxDisagreement = 0.01f;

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

// The b of the least-squares plane rightY = a leftX + b leftY + c, in which a takes up the roll.
std::optional<float> RowSlope(std::span<const KelvaneMatch> matches) {
  Matrix3 normal = {};
  Vector3 moments = {};
  for (const KelvaneMatch& match : matches) {
    const Vector3 point = {match.leftX, match.leftY, 1};
    for (int i = 0; i < 9; ++i) normal[i] += point[i / 3] * point[i % 3];
    for (int i = 0; i < 3; ++i) moments[i] += point[i] * match.rightY;
  }

  // Whole pixels that are not on one line give a determinant of at least 1.
  if (Determinant3(normal) < 1) return std::nullopt;
  const auto slope = static_cast<float>(Transform3(Inverse3(normal), moments)[1]);
  return slope > 0 ? std::optional(slope) : std::nullopt;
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
  float ratio = sum / count;

  // Under roll, a ratio depends on how far apart its two matches lie along the rows. Hardly any
  // agree then, and the few that do by chance may be off by a tenth.
  const std::optional<float> slope = RowSlope(matches);
  if (slope && std::abs(ratio - *slope) > kMaxDisagreement) ratio = *slope;
  return ratio > kNoZoomAbove && ratio < kNoZoomBelow ? 1 : ratio;
}

void UndoZoom(std::span<KelvaneMatch> matches, float ratio, Point centre) {
  for (KelvaneMatch& match : matches) {
    match.rightX = centre.x + (match.rightX - centre.x) / ratio;
    match.rightY = centre.y + (match.rightY - centre.y) / ratio;
  }
}

}  // namespace luvolens
