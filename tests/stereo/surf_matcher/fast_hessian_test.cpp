/*
 * Compares the blob detector with a plain reference that evaluates each point separately.
 * PlainDetector builds an integral image once, takes box sums from it to get a response, scans a
 * coarse grid for peaks and refines each one within two pixels. Detect and DetectBlobs bring the
 * real detector's output into a comparable form, and the order of the blobs must agree as well.
 * The descriptor test works from raw pixel sums, without an integral image.
 */
#include "stereo/surf_matcher/src/fast_hessian.h"

#include <cmath>
#include <tuple>

#include "stereo/surf_matcher/intergral_image.h"
#include "support/images.h"

namespace luvolens::test {
namespace {

using Blob = std::tuple<int, int, int, int>;  // x, y, laplacian, response.

int64_t PixelSum(ConstPlane<uint8_t> image, int row, int col, int rows, int cols) {
  int64_t sum = 0;
  for (int y = row; y < row + rows; ++y) {
    for (int x = col; x < col + cols; ++x) sum += image(x, y);
  }
  return sum;
}

// The detector's rule, one point at a time and in 64 bits.
class PlainDetector {
 public:
  explicit PlainDetector(ConstPlane<uint8_t> image) : integral_(image.size()) {
    IntegralImage_U32(image, integral_);
  }

  Blob At(int x, int y) const {
    // The 33 columns split into thirds weighted 1, -2 and 1, since the middle is taken off three
    // times. On flat ground 21 x 33 - 3 x 21 x 11 = 0.
    const int64_t dxx = Box(y - 10, x - 16, 21, 33) - 3 * Box(y - 10, x - 5, 21, 11);
    const int64_t dyy = Box(y - 16, x - 10, 33, 21) - 3 * Box(y - 5, x - 10, 11, 21);
    const int64_t dxy = Box(y - 11, x + 1, 11, 11) + Box(y + 1, x - 11, 11, 11) -
                        Box(y - 11, x - 11, 11, 11) - Box(y + 1, x + 1, 11, 11);
    const int64_t mixed = dxy * 3686 >> 12;
    // A strong response keeps only its low 32 bits and may turn negative. Peaks and thresholds are
    // judged by this cut value.
    return {x, y, dxx + dyy > 0, static_cast<int32_t>(dxx * dyy - mixed * mixed)};
  }

  std::vector<Blob> Detect(int64_t threshold) const {
    std::vector<Blob> blobs;
    // For height 400 the edges are 60, 130, 200, 270 and 340. Each band has its own limit, so a
    // crowded one cannot use up another's share.
    const auto edge = [&](int band) { return 60 + band * (integral_.height() - 120) / 4; };
    for (int band = 0; band < 4; ++band) {
      std::vector<Blob> found;
      for (int y = edge(band) + 3; y + 3 <= edge(band + 1); y += 3) {
        for (int x = 63; x + 3 <= integral_.width() - 60 && found.size() < 499; x += 3) {
          if (Response(x, y) > threshold && IsPeak(x, y)) found.push_back(Refined(x, y));
        }
      }
      // Needs a positive threshold, since doubling 0 would never raise the bar. Four bands of at
      // most 125 give at most 500 blobs.
      for (int64_t bar = 2 * threshold; found.size() > 125; bar *= 2) {
        std::erase_if(found, [&](const Blob& blob) { return std::get<3>(blob) <= bar; });
      }
      blobs.insert(blobs.end(), found.begin(), found.end());
    }
    return blobs;
  }

 private:
  int64_t Box(int row, int col, int rows, int cols) const {
    // Each entry includes its own row and column, so row and col must be at least 1. Widening the
    // first term keeps the subtractions signed.
    return int64_t{integral_(col + cols - 1, row + rows - 1)} + integral_(col - 1, row - 1) -
           integral_(col + cols - 1, row - 1) - integral_(col - 1, row + rows - 1);
  }
  int Response(int x, int y) const { return std::get<3>(At(x, y)); }

  bool IsPeak(int x, int y) const {
    int weaker = 0;
    for (int i = 0; i < 9; ++i) {
      weaker += Response(x + i % 3 * 3 - 3, y + i / 3 * 3 - 3) < Response(x, y);
    }
    // The point itself is among the nine but never weaker than itself. A tie with a neighbour
    // rules it out.
    return weaker == 8;
  }

  Blob Refined(int peakX, int peakY) const {
    Blob best = {};
    for (int x = peakX - 2; x <= peakX + 1; ++x) {
      for (int y = peakY + 2; y >= peakY - 2; --y) {
        // The first of equal points wins: the leftmost column, and in it the largest y. Changing
        // the loop order would change the result for ties.
        if (Response(x, y) > std::get<3>(best)) best = At(x, y);
      }
    }
    return best;
  }

  TestPlane<uint32_t> integral_;
};

std::vector<KelvaneKeypoint> Detect(ConstPlane<uint8_t> image, int32_t threshold) {
  std::vector<KelvaneKeypoint> keypoints(kMaxKeypoints);
  keypoints.resize(fastHessianDetect(image, threshold, keypoints));
  return keypoints;
}

std::vector<Blob> DetectBlobs(ConstPlane<uint8_t> image, int32_t threshold) {
  std::vector<Blob> blobs;
  for (const KelvaneKeypoint& keypoint : Detect(image, threshold)) {
    blobs.emplace_back(keypoint.x, keypoint.y, keypoint.laplacian, keypoint.response);
  }
  return blobs;
}

// Black and white squares of 11 pixels, whose responses tie and exceed 31 bits.
TestPlane<> RandomTiles(Size size) {
  const TestPlane<> noise = NoisePlane(size);
  return PlaneFrom(size, [&](int x, int y) { return noise(x / 11, y / 11) < 128 ? 0 : 255; });
}

TEST(FastHessian, EqualsThePlainRule) {
  const auto expectPlain = [](ConstPlane<uint8_t> image, int32_t threshold) {
    const std::vector<Blob> expected = PlainDetector(image).Detect(threshold);
    EXPECT_FALSE(expected.empty()) << image.size();
    EXPECT_EQ(DetectBlobs(image, threshold), expected) << image.size();
  };
  expectPlain(NoisePlane({127, 400}, 3), 1000);  // Too narrow for a vector.
  expectPlain(NoisePlane({261, 141}), 1000);     // One band has room for a peak.
  expectPlain(RandomTiles({301, 223}), 279232);
  expectPlain(NoisePlane({1003, 420}), 50000);  // The bands find more than their limit.
}

TEST(FastHessian, FindsASquareAtItsCentreWithItsPolarity) {
  for (const int square : {60, 180}) {
    const TestPlane<> image = PlaneFrom({200, 240}, [&](int x, int y) {
      return std::abs(x - 100) <= 5 && std::abs(y - 104) <= 5 ? square : 120;
    });
    // The outer box counts the square once and the middle takes it off three times, leaving 2 x
    // 121 x 60 = 14520 in size, while dxy cancels by symmetry. The grid holds column 99 and row
    // 105, so only refinement reaches (100, 104).
    const int curvature = 2 * 11 * 11 * 60;
    EXPECT_EQ(DetectBlobs(image, 50'000'000),
              (std::vector<Blob>{{100, 104, square < 120, curvature * curvature}}));
  }
}

TEST(FastHessian, FindsNothingInSmallOrFlatImages) {
  for (const Size size : {Size{1, 1}, Size{125, 300}, Size{300, 140}, Size{300, 20}}) {
    EXPECT_TRUE(Detect(NoisePlane(size), 0).empty()) << size;
  }
  EXPECT_TRUE(Detect(TestPlane<>({200, 200}), 0).empty());
}

TEST(FastHessian, ThinningEndsWhenTooManyBlobsAreEquallyStrong) {
  const TestPlane<> lattice = PlaneFrom(
      {1400, 330}, [](int x, int y) { return (x + 5) % 21 < 11 && (y + 5) % 21 < 11 ? 200 : 0; });
  // Equally strong blobs stay or fall together, and doubling 0 leaves it at 0. The top band alone
  // holds 3 rows of 61 squares, 183 against a limit of 125.
  for (const int32_t threshold : {0, 3}) EXPECT_LE(Detect(lattice, threshold).size(), 500U);
}

TEST(SurfDescriptor, SumsWeightedWaveletsColumnByColumn) {
  const TestPlane<> image = RandomTiles({150, 200});
  const std::vector<KelvaneKeypoint> keypoints = Detect(image, 1000);
  ASSERT_FALSE(keypoints.empty());
  for (const KelvaneKeypoint& keypoint : keypoints) {
    SurfDescriptor expected = {};
    for (int i = 0; i < 15; ++i) {
      for (int j = 0; j < 15; ++j) {
        const int x = static_cast<int>(keypoint.x) + 4 * (i - 9);
        const int y = static_cast<int>(keypoint.y) + 4 * (j - 9);
        const double squaredRadius = std::pow(i % 5 - 2, 2) + std::pow(j % 5 - 2, 2);
        const int weight = static_cast<int>(4096 * std::exp(-squaredRadius / 12.5) / (12.5 * M_PI));
        const int64_t dx = PixelSum(image, y - 4, x, 8, 4) - PixelSum(image, y - 4, x - 4, 8, 4);
        const int64_t dy = PixelSum(image, y, x - 4, 4, 8) - PixelSum(image, y - 4, x - 4, 4, 8);
        // Each 5 x 5 group of samples fills four entries: i = 7, j = 12 starts at 12 + 8 = 20.
        int32_t* sums = &expected[12 * (i / 5) + 4 * (j / 5)];
        for (const int64_t term : {dx, dy, std::abs(dx), std::abs(dy)}) *sums++ += weight * term;
      }
    }
    // The weights carry a factor of 4096, removed only after summing so that small terms are not
    // lost.
    for (int32_t& entry : expected) entry >>= 12;
    EXPECT_EQ(keypoint.descriptor, expected);
  }
}

}  // namespace
}  // namespace luvolens::test
