/*
 * Tests the mean and deviation of a plane, and the verdict drawn from two such pairs on whether
 * the second image looks covered.
 */
#include "common/plane_statistics.h"

#include "support/images.h"

namespace luvolens::test {
namespace {

TEST(PlaneStatistics, MeasuresRowsAndNotTheirPadding) {
  const TestPlane<> plane({38, 4}, 9);
  // Half the pixels are 100 and half 221, so the mean is 160.5 and the deviation 60.5, and both
  // are cut to whole numbers.
  Paint(plane, [](int x, int) { return x % 2 == 0 ? 100 : 221; });
  const PlaneStatistics statistics = MeasurePlane(plane);
  EXPECT_EQ(statistics.mean, 160);
  EXPECT_EQ(statistics.deviation, 60);
}

TEST(PlaneStatistics, SumsOutgrow32Bits) {
  const std::vector<uint8_t> row(8000, 250);
  // A pitch of zero reads the same row 3000 times, so 8000 bytes stand for a sum of 6,000,000,000,
  // beyond 2^32.
  const PlaneStatistics statistics = MeasurePlane({row.data(), {8000, 3000}, /*pitch=*/0});
  EXPECT_EQ(statistics.mean, 250);
  EXPECT_EQ(statistics.deviation, 0);
}

TEST(PlaneStatistics, VerdictTurnsAtEachLimit) {
  // Neighbouring cases often differ by one unit, to pin a limit from both sides. Beside {120, 45},
  // a mean of 50 is not covered and 49 is, but 49 no longer suffices once the main deviation drops
  // to 44.
  const struct {
    PlaneStatistics main;
    PlaneStatistics aux;
    bool covered;
  } cases[] = {
      {{128, 40}, {128, 40}, false}, {{128, 40}, {10, 0}, true},     // Black.
      {{100, 40}, {100, 0}, false},  {{101, 40}, {100, 0}, true},    // Flat, but darker or not.
      {{120, 24}, {105, 15}, false}, {{120, 24}, {105, 14}, true},   // Contrast for its brightness.
      {{120, 45}, {50, 24}, false},  {{120, 45}, {49, 24}, true},    // Dark.
      {{120, 44}, {49, 24}, false},  {{120, 33}, {100, 20}, false},  //
      {{120, 32}, {100, 19}, false}, {{120, 33}, {100, 19}, true},   // Flat beside textured.
      {{120, 14}, {100, 5}, false},  {{120, 15}, {100, 5}, true},    // The gap in contrast.
      {{160, 7}, {100, 5}, false},   {{161, 7}, {100, 5}, true},     // A small gap, far darker.
      {{161, 8}, {100, 6}, false},   {{161, 0}, {100, 0}, false},
  };
  for (const auto& [main, aux, covered] : cases) {
    EXPECT_EQ(LooksCovered(main, aux, 19), covered)
        << main.mean << "/" << main.deviation << " beside " << aux.mean << "/" << aux.deviation;
  }
}

}  // namespace
}  // namespace luvolens::test
