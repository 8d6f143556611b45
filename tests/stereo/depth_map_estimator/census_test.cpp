#include "stereo/depth_map_estimator/src/census.h"

#include "plain_matching.h"

namespace luvolens::test {
namespace {

TEST(Census, ComparesEachNeighbourWithTheWindowsMean) {
  // Among the two brightest values, a mean that is off by one changes the descriptor. Rows between
  // those that a row step picks are 0.
  for (const uint8_t setBits : {0, 254}) {
    for (const int width : {9, 21, 22, 59}) {
      for (const int rowStep : {1, 2, 3}) {
        const auto image = NoisePlane({width, 13}, 3);
        Paint(image, [&](int x, int y) { return image(x, y) | setBits; });
        TestPlane<uint32_t> descriptors(image.size(), 1);
        ASSERT_TRUE(
            Census_Transform(image, MakeCensusOffsets(image.pitch()), descriptors, rowStep));

        for (int y = 0; y < image.height(); ++y) {
          for (int x = 0; x < width; ++x) {
            ASSERT_EQ(descriptors(x, y), y % rowStep == 0 ? PlainDescriptor(image, x, y) : 0)
                << "at " << x << ", " << y << " of " << image.size() << ", row step " << rowStep;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace luvolens::test
