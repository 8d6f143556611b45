/*
 * Checks each entry of an integral image against a sum built up row by row from the source.
 */
#include "stereo/surf_matcher/intergral_image.h"

#include "support/images.h"

namespace luvolens::test {
namespace {

TEST(IntegralImage, SumsEverythingAboveAndToTheLeft) {
  const TestPlane<> source = NoisePlane({29, 6}, 2);
  const TestPlane<uint32_t> integral(source.size(), 1);
  IntegralImage_U32(source, integral);

  std::vector<uint32_t> columnSums(source.width());
  for (int y = 0; y < source.height(); ++y) {
    uint32_t expected = 0;
    for (int x = 0; x < source.width(); ++x) {
      // The assignments run right to left: the column total takes in the pixel first, then joins
      // the row's sum.
      expected += columnSums[x] += source(x, y);
      ASSERT_EQ(integral(x, y), expected) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace luvolens::test
