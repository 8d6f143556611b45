#include "stereo/depth_map_estimator/src/census.h"

#include "plain_matching.h"

namespace luvolens::test {
namespace {

TEST(Census, ComparesEachNeighbourWithTheWindowsMean) {
  // Among the two brightest values, a mean that is off by one changes the descriptor. Rows between
  // those that a row step picks are 0, and so are pixels between the columns that a column step
  // picks.
  Workspace workspace;
  for (const uint8_t setBits : {0, 254}) {
    for (const int width : {9, 21, 22, 59, 100}) {
      for (const auto& [rowStep, columnStep] :
           {std::pair{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 3}, {1, 3}}) {
        const auto image = NoisePlane({width, 13}, 3);
        Paint(image, [&](int x, int y) { return image(x, y) | setBits; });
        TestPlane<uint32_t> descriptors(image.size(), 1);
        ASSERT_TRUE(Census_Transform(workspace, image, MakeCensusOffsets(image.pitch()),
                                     descriptors, rowStep, columnStep));

        for (int y = 0; y < image.height(); ++y) {
          for (int x = 0; x < width; ++x) {
            ASSERT_EQ(descriptors(x, y),
                      y % rowStep == 0 && x % columnStep == 0 ? PlainDescriptor(image, x, y) : 0)
                << "at " << x << ", " << y << " of " << image.size() << ", row step " << rowStep
                << ", column step " << columnStep;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace luvolens::test
