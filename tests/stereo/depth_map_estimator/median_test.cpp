/*
 * Compares the median filter with plain sorting for several windows and row ranges. The target
 * starts with a marker value, so writing a pixel without a whole window shows up.
 */
#include "stereo/depth_map_estimator/src/median.h"

#include "plain_refinement.h"

namespace luvolens::test {
namespace {

TEST(Median, EqualsSortingAndWritesOnlyWholeWindowsOfItsRows) {
  for (const Size size : kAwkwardSizes) {
    for (const int window : {1, 3, 5}) {
      // The second range leaves out two rows at either end, which must keep the marker.
      for (const RowRange rows : {RowRange{0, size.height}, {2, size.height - 2}}) {
        const TestPlane<> source = NoisePlane(size);
        const TestPlane<> filtered(size, 2);
        Median_FilterRows(source, filtered, window, rows);
        const auto unwritten = PlaneFrom(size, [](int, int) { return kUnwritten; });
        EXPECT_TRUE(PlanesMatch(filtered, PlainMedian(source, window, rows, unwritten))) << size;
        EXPECT_TRUE(PaddingIsUnwritten(filtered));
      }
    }
  }
}

TEST(Median, ALargeWindowWritesNothingWithoutMemory) {
  const TestPlane<> source = NoisePlane({9, 9});
  // The window of 5 is the one that needs memory here.
  ExpectAllOrNothing(source,
                     [&](Plane<uint8_t> map) { Median_FilterRows(source, map, 5, map.rows()); });
}

}  // namespace
}  // namespace luvolens::test
