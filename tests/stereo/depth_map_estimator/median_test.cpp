#include "stereo/depth_map_estimator/src/median.h"

#include "refinement_inputs.h"

namespace luvolens::test {
namespace {

TestPlane<> PlainMedian(ConstPlane<uint8_t> source, int window, RowRange rows) {
  const int radius = window / 2;
  return PlaneFrom(source.size(), [&](int x, int y) {
    std::vector<uint8_t> values;
    for (int v = y - radius; v <= y + radius; ++v) {
      for (int u = x - radius; u <= x + radius; ++u) {
        if (!source.size().Contains({u, v}) || y < rows.begin || y >= rows.end) return kUnwritten;
        values.push_back(source(u, v));
      }
    }
    std::ranges::sort(values);
    return values[values.size() / 2];
  });
}

TEST(Median, EqualsSortingAndWritesOnlyWholeWindowsOfItsRows) {
  for (const Size size : kAwkwardSizes) {
    for (const int window : {1, 3, 5}) {
      for (const RowRange rows : {RowRange{0, size.height}, {2, size.height - 2}}) {
        const TestPlane<> source = NoisePlane(size);
        const TestPlane<> filtered(size, 2);
        Median_FilterRows(source, filtered, window, rows);
        EXPECT_TRUE(PlanesMatch(filtered, PlainMedian(source, window, rows))) << size;
        EXPECT_TRUE(PaddingIsUnwritten(filtered));
      }
    }
  }
}

TEST(Median, ALargeWindowWritesNothingWithoutMemory) {
  const TestPlane<> source = NoisePlane({9, 9});
  ExpectAllOrNothing(source,
                     [&](Plane<uint8_t> map) { Median_FilterRows(source, map, 5, map.rows()); });
}

}  // namespace
}  // namespace luvolens::test
