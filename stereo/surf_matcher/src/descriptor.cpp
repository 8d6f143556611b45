/*
 * Turns the surroundings of a keypoint into nine groups of four numbers, read from an integral
 * image. surfDescriptor rounds the scale to a step and lays a 3 x 3 grid of blocks around the
 * keypoint. SumBlock then adds up the weighted box differences at the 25 samples of each block.
 */
#include "stereo/surf_matcher/src/descriptor.h"

#include <cmath>
#include <cstdlib>

#include "common/arithmetic.h"
#include "common/simd.h"
#include "stereo/surf_matcher/src/box_integral.h"

namespace luvolens {
namespace {

constexpr int kBlocksPerSide = 3;
constexpr int kSamplesPerSide = 5;  // Of one block.
constexpr int kFirstSample = -9;    // In steps from the keypoint.

// The centre of a Gaussian with a sigma of 2.5 samples.
constexpr int kWeightBits = 12;
constexpr int32_t kWeights[kSamplesPerSide][kSamplesPerSide] = {{54, 69, 75, 69, 54},
                                                                {69, 88, 96, 88, 69},
                                                                {75, 96, 104, 96, 75},
                                                                {69, 88, 96, 88, 69},
                                                                {54, 69, 75, 69, 54}};

// The weighted sums of dx, dy, |dx| and |dy| over the block whose first sample is at `corner`.
I32x4 SumBlock(ConstPlane<uint32_t> integral, Point corner, int step) {
  std::array<int32_t, 4> sums = {};
  for (int j = 0; j < kSamplesPerSide; ++j) {
    for (int i = 0; i < kSamplesPerSide; ++i) {
      const int x = corner.x + i * step;
      const int y = corner.y + j * step;
      // The right half minus the left half of a square around the sample, 2 * step on a side.
      // Likewise dy is the lower half minus the upper.
      const int32_t dx = boxIntegral(integral, y - step, x, 2 * step, step) -
                         boxIntegral(integral, y - step, x - step, 2 * step, step);
      const int32_t dy = boxIntegral(integral, y, x - step, step, 2 * step) -
                         boxIntegral(integral, y - step, x - step, step, 2 * step);
      const int32_t weight = kWeights[j][i];
      // The weights add up to 1908 and a difference is at most 510 * step * step, so the sums fit
      // in 32 bits up to a step of 46.
      sums[0] += weight * dx;
      sums[1] += weight * dy;
      sums[2] += weight * std::abs(dx);
      sums[3] += weight * std::abs(dy);
    }
  }
  return hn::LoadU(kI32x4, sums.data());
}

}  // namespace

SurfDescriptor surfDescriptor(ConstPlane<uint32_t> integral, const KelvaneKeypoint& keypoint) {
  const int step = TruncateToInt(keypoint.scale + 0.5);
  const auto blockStart = [step](float centre, int block) {
    // For a centre of 100 and a step of 4 the blocks start at 64, 84 and 104.
    return TruncateToInt(std::floor(centre + 0.5f)) +
           (kFirstSample + kSamplesPerSide * block) * step;
  };

  SurfDescriptor descriptor;
  int32_t* entries = descriptor.data();
  for (int column = 0; column < kBlocksPerSide; ++column) {
    for (int row = 0; row < kBlocksPerSide; ++row, entries += 4) {
      const Point corner = {blockStart(keypoint.x, column), blockStart(keypoint.y, row)};
      // Blocks run down each column first, so column 1, row 2 fills entries 20 to 23. The shift
      // rounds negative sums down, not towards zero.
      hn::StoreU(hn::ShiftRight<kWeightBits>(SumBlock(integral, corner, step)), kI32x4, entries);
    }
  }
  return descriptor;
}

void surfDescriptorBatch(ConstPlane<uint32_t> integral, std::span<KelvaneKeypoint> keypoints) {
  for (KelvaneKeypoint& keypoint : keypoints) {
    keypoint.descriptor = surfDescriptor(integral, keypoint);
  }
}

}  // namespace luvolens
