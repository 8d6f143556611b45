/*
 * Detects blobs in both images, pairs them and copies the coordinates of the pairs into a buffer
 * of just that length. Both images share one threshold, taken from the size of the left.
 */
#include "stereo/surf_matcher/surf_matcher.h"

#include <array>

#include "stereo/surf_matcher/src/fast_hessian.h"
#include "stereo/surf_matcher/src/mutual_match.h"

namespace luvolens {
namespace {

// The threshold falls as the image grows: it is about 32 times this, over the area.
constexpr int32_t kThresholdDividend = 659706976;

// The area must not be zero. For 640 x 480 the quotient is 2147, and 2147 * 128 / 4 gives 68704.
// Below 40 pixels the gain would overflow and is left out.
int32_t ThresholdFor(Size size) {
  constexpr int32_t kGain = 128;
  const auto quotient = static_cast<int32_t>(kThresholdDividend / size.area());
  return (quotient <= INT32_MAX / kGain ? quotient * kGain : quotient) / 4;
}

Buffer<KelvaneMatch> Match(std::span<const KelvaneKeypoint> left,
                           std::span<const KelvaneKeypoint> right) {
  // Starts uninitialised: surfMatchRows must fill an entry for each left keypoint before the loop
  // below reads them.
  std::array<int32_t, kMaxKeypoints> partners;
  const RowRange all = {0, static_cast<int>(left.size())};
  auto matches = Buffer<KelvaneMatch>::Allocate(surfMatchRows({left, right, all, partners}));
  if (!matches) return {};

  KelvaneMatch* next = matches.data();
  for (int index = all.begin; index < all.end; ++index) {
    if (partners[index] == kNoPartner) continue;
    const KelvaneKeypoint& partner = right[partners[index]];
    *next++ = {left[index].x, left[index].y, partner.x, partner.y};
  }
  return matches;
}

}  // namespace

Buffer<KelvaneMatch> surfDetectAndMatch(ConstPlane<uint8_t> left, ConstPlane<uint8_t> right) {
  if (left.area() < 1) return {};
  auto leftKeypoints = Buffer<KelvaneKeypoint>::Allocate(kMaxKeypoints);
  auto rightKeypoints = Buffer<KelvaneKeypoint>::Allocate(kMaxKeypoints);
  if (!leftKeypoints || !rightKeypoints) return {};

  const int32_t threshold = ThresholdFor(left.size());
  const int leftCount = fastHessianDetect(left, threshold, leftKeypoints.span());
  const int rightCount = fastHessianDetect(right, threshold, rightKeypoints.span());
  return Match(leftKeypoints.span().first(leftCount), rightKeypoints.span().first(rightCount));
}

}  // namespace luvolens
