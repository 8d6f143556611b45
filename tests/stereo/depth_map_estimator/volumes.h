// Cost volumes for tests.
#pragma once

#include <gtest/gtest.h>

#include "stereo/depth_map_estimator/src/cost_volume.h"
#include "support/images.h"

namespace luvolens::test {

// Entry k of pixel (x, y) is costAt(x, y, k). The padding holds noise.
template <typename CostAt>
CostVolume VolumeFrom(Size size, int levels, CostAt costAt) {
  auto volume = CostVolume::AllocateZeroed(size, levels);
  // The noise covers the full stride of the pixels, including the entries beyond `levels` that the
  // loops below leave alone, so code that reads the padding meets noise instead of zeros.
  FillWithNoise({volume.At(0, 0), {size.width * volume.stride(), size.height}}, 1);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      for (int k = 0; k < levels; ++k) volume.At(x, y)[k] = costAt(x, y, k);
    }
  }
  return volume;
}

inline CostVolume NoiseVolume(Size size, int levels) {
  // Entry k of pixel (x, y) takes its own noise byte from column x * levels + k, and the remainder
  // keeps it within 0 to kMaxCost.
  const auto noise = NoisePlane({size.width * levels, size.height});
  return VolumeFrom(size, levels,
                    [&](int x, int y, int k) { return noise(x * levels + k, y) % (kMaxCost + 1); });
}

inline testing::AssertionResult VolumesMatch(const CostVolume& actual, const CostVolume& expected) {
  // Shows a volume as a plane with a row per pixel and a column per level. The rows are one stride
  // apart, so the padding falls outside the compared width.
  const auto entriesOf = [](const CostVolume& volume) {
    const Size size = {volume.levels(), static_cast<int>(volume.size().area())};
    return ConstPlane<uint8_t>(volume.At(0, 0), size, volume.stride());
  };
  return PlanesMatch(entriesOf(actual), entriesOf(expected)) << " (level, pixel)";
}

}  // namespace luvolens::test
