#include "common/plane_statistics.h"

#include <cstdlib>

#include "common/arithmetic.h"
#include "common/simd.h"

namespace luvolens {
namespace {

// All in gray levels, but for the ratio.
constexpr int kMeanPerDeviation = 7;  // A view of a real scene has more contrast than this.
constexpr int kDarkMean = 50;
constexpr int kLargeDeviationGap = 20;
constexpr int kTexturedDeviation = 33;
constexpr int kClearDeviationGap = 9;
constexpr int kHalfContrastTolerance = 3;
constexpr int kLargeMeanGap = 60;

uint64_t SumOfDistances(ConstPlane<uint8_t> plane, uint8_t centre) {
  constexpr hn::Full128<uint64_t> kU64x2;
  const U8x16 centres = hn::Set(kU8x16, centre);
  auto sums = hn::Zero(kU64x2);
  for (int y = 0; y < plane.height(); ++y) {
    ForEachGroup<16>(
        plane.width(),
        [&](const uint8_t* levels) {
          sums = hn::Add(sums, hn::SumsOf8(AbsoluteDifference(hn::LoadU(kU8x16, levels), centres)));
        },
        plane.Row(y));
  }
  // A row's last group is filled up with zeros, each as far from the centre as the centre itself.
  const uint64_t zerosInRow = (16 - plane.width() % 16) % 16;
  return hn::GetLane(hn::SumOfLanes(kU64x2, sums)) - zerosInRow * centre * plane.height();
}

}  // namespace

int64_t SumPlane(ConstPlane<uint8_t> plane) { return SumOfDistances(plane, 0); }

PlaneStatistics MeasurePlane(ConstPlane<uint8_t> plane) {
  if (plane.width() < 1 || plane.height() < 1) return {};
  const uint64_t pixels = plane.area();
  const int mean = static_cast<int>((1 + SumPlane(plane)) / pixels);

  // The added 1 lifts the mean of a single white pixel to 256.
  const uint8_t centre = SaturateToByte(mean);
  return {mean, static_cast<int>(SumOfDistances(plane, centre) / pixels) + mean - centre};
}

bool LooksCovered(const PlaneStatistics& main, const PlaneStatistics& aux, int flatDeviation) {
  const int gap = std::abs(main.deviation - aux.deviation);
  const bool suspicious = aux.deviation < aux.mean / kMeanPerDeviation ||
                          (aux.mean < kDarkMean && gap > kLargeDeviationGap) ||
                          (aux.deviation <= flatDeviation && main.deviation >= kTexturedDeviation);
  if (!suspicious || main.mean <= aux.mean) return false;
  if (gap > kClearDeviationGap) return true;

  const bool halfTheContrast = gap >= 1 && std::abs(aux.deviation - gap) <= kHalfContrastTolerance;
  return halfTheContrast && main.mean - aux.mean > kLargeMeanGap;
}

}  // namespace luvolens
