// The one place that calls OpenCV. OpenCV throws, so this file alone is compiled with exceptions,
// and lets none out.
#include "effects/src/distance_map.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "common/arithmetic.h"
#include "effects/src/images.h"

namespace luvolens {
namespace {

constexpr int kNeighbourhoodSide = 5;

bool MeasureDistances(ConstPlane<uint8_t> mask, Plane<float> distances) noexcept {
  try {
    // A matrix has no read-only form; this one is only read.
    const cv::Mat input(mask.height(), mask.width(), CV_8UC1, const_cast<uint8_t*>(mask.data()),
                        mask.pitch());
    cv::Mat output(distances.height(), distances.width(), CV_32FC1, distances.data());
    cv::distanceTransform(input, output, cv::DIST_L1, kNeighbourhoodSide);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

GlimoraStatus ComputeDistanceMap(ConstPlane<uint8_t> mask, Plane<uint8_t> distances) {
  const auto exact = OwnedPlane<float>::Allocate(mask.size());
  if (!exact || !MeasureDistances(mask, exact)) return GlimoraStatus::kOutOfMemory;

  for (int y = 0; y < exact.height(); ++y) {
    std::ranges::transform(exact.RowSpan(y), distances.Row(y),
                           [](float distance) { return SaturateToByte(TruncateToInt(distance)); });
  }
  return GlimoraStatus::kSuccess;
}

GlimoraStatus UpdateDistanceImage(const ImageDesc& mask, OwnedImage& distances) {
  if (!AcquireImage(distances, SizeOf(mask), FMT_GRAY)) return GlimoraStatus::kOutOfMemory;
  return ComputeDistanceMap(LumaOf(mask), LumaOf(distances));
}

}  // namespace luvolens
