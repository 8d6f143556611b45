/*
 * Checks how a scene's disparities become a blur: the level in focus, the range planned around it,
 * the amount for each pixel, the table and kernels, and the map that fades in over several frames.
 * LinearSettings supplies the common settings, and whole planes are compared with a rule written
 * out in the test. The BlurMap cases depend on the order of their calls, because the maps and the
 * box filter's sums carry state from one call to the next.
 */
#include "engine/src/blur_plan.h"

#include <numeric>

#include "common/box_filter.h"
#include "engine/src/blur_map.h"
#include "support/images.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

BlurSettings LinearSettings() {
  BlurSettings settings = {
      .topFraction = 0.4f, .sharpFraction = 0.2f, .minStrength = 30, .farSlope = 12};
  // With an identity tone curve the expected table values are those of the plain ramp.
  std::iota(settings.toneCurve.begin(), settings.toneCurve.end(), 0);
  return settings;
}

TEST(BlurPlan, TheFocusDisparityIsTheMedianOfWhatLiesInside) {
  const TestPlane<> depth = PlaneFrom({8, 8}, [](int x, int y) { return 3 * x + 25 * y; });
  EXPECT_EQ(Engine_SampleFocusDepth(depth, {14, 13}, 4), depth(4, 3));
  // At the edge the window is cut to the plane: 28 is the median of the 3 x 3 corner 0, 3, 6, 25,
  // 28, 31, 50, 53, 56.
  EXPECT_EQ(Engine_SampleFocusDepth(depth, {0, 0}, 4), depth(1, 1));
  // The crop holds 0, 3, 6, 25, 28 and 31. With an even count the median is the mean of the middle
  // two, rounded up to 16.
  EXPECT_EQ(Engine_SampleFocusDepth(depth.Crop({}, {3, 2}), {0, 0}, 1), (6 + 25 + 1) / 2);
  EXPECT_EQ(Engine_SampleFocusDepth(depth, {40, 0}, 4), 0);
}

TEST(BlurPlan, RangesReachToTheEndsOfTheScene) {
  const BlurSettings settings = LinearSettings();
  // A focus of 200 lies beyond the scene and is pulled in to 160. Nothing is left in front of it,
  // and the 160 levels behind it at 12 / 32 each give 60.
  EXPECT_EQ(PlanBlurRange(200, {0, 160}, 8, settings), (BlurRange{160, 0, 60}));
  EXPECT_EQ(PlanBlurRange(120, {100, 150}, 100, settings), (BlurRange{120, 60, 14}));
  EXPECT_EQ(PlanBlurRange(120, {90, 90}, 100, settings).widest(), 0);
  // A low end above the high one marks an empty range, which plans no blur, just as a flat scene
  // does.
  EXPECT_EQ(PlanBlurRange(120, {255, 0}, 100, settings).widest(), 0);
}

TEST(BlurPlan, AmountsAreRoundedInWholeRunsAndCutInTheRest) {
  const struct {
    BlurRange range;
    int nearSlope;
    int cap;
  } cases[] = {{{100, 90, 30}, 128, 67}, {{200, 40, 60}, 192, 45}, {{60, 0, 400}, 255, 255}};
  for (const int width : {9, 35, 47}) {
    // The 256 rows take column 0 through every level; width 9 truncates that column and width 35
    // rounds it.
    const TestPlane<> depth = PlaneFrom({width, 256}, [](int x, int y) { return x + y; });
    const TestPlane<> map(depth.size());
    for (const auto& expected : cases) {
      Engine_BuildBlurAmountMap(depth, map, expected.range, LinearSettings());
      const auto rule = [&](int x, int y) {
        const int t = depth(x, y) - expected.range.focus;
        // Only whole runs of 16 columns round. At slope 192 and t = 1 they give (192 + 64) >> 7 =
        // 2, while the columns left over give 192 >> 7 = 1.
        const bool rounded = x < width / 16 * 16;
        return t > 0 ? std::min((t * expected.nearSlope + 64 * rounded) >> 7, 255)
                     : std::min((-t * 12 + 16 * rounded) >> 5, expected.cap);
      };
      EXPECT_TRUE(PlanesMatch(map, PlaneFrom(depth.size(), rule)))
          << width << " " << expected.range.focus;
    }
  }
}

TEST(BlurPlan, TheTableRampsBetweenTheSharpAndTheFullBand) {
  BlurSettings settings = LinearSettings();
  const ByteTable table = BuildBlurTable(100, 100, settings);
  for (int i = 0; i < 256; ++i) {
    // The sharp band ends at 20 % of 100 and the full one starts 40 % below the top, at 60. The
    // first ramp stays below 6, the value at which the second begins: 255 / 40 at i = 21.
    EXPECT_EQ(table[i], i <= 20 ? i * 6 / 21 : std::min((i - 20) * 255 / 40, 255)) << i;
  }
  EXPECT_EQ(BuildBlurTable(1, 1, settings)[0], 0);
  EXPECT_EQ(BuildBlurTable(1, 1, settings)[1], 65);
  EXPECT_EQ(BuildBlurTable(30000, 100, settings)[255], 127);

  // Entry 60 is the first whose ramp reaches 255, so it shows that the tone curve is applied to
  // the ramp's result.
  settings.toneCurve[255] = 7;
  EXPECT_EQ(BuildBlurTable(100, 100, settings)[60], 7);
}

TEST(BlurPlan, KernelsWidenWithTheSpread) {
  const BlurKernels flat = BuildBlurKernels(0, LinearSettings());
  EXPECT_EQ(flat.kernel9, (Kernel9{0, 0, 2, 52, 148, 52, 2, 0, 0}));
  EXPECT_EQ(flat.kernel5, (Kernel5{0, 18, 220, 18, 0}));
  const BlurKernels nominal = BuildBlurKernels(9, LinearSettings());
  EXPECT_EQ(nominal.kernel9, (Kernel9{4, 13, 30, 51, 60, 51, 30, 13, 4}));
  EXPECT_EQ(nominal.kernel5, (Kernel5{18, 63, 94, 63, 18}));
}

// A larger total would overflow the filters' 16-bit sums, and a smaller one darken the frame.
TEST(BlurPlan, EveryKernelKeepsTheBrightness) {
  const auto isWhole = [](std::span<const uint8_t> kernel) {
    const int total = std::accumulate(kernel.begin(), kernel.end(), 0);
    // A weight of 256 does not fit in a byte, so a kernel that is all centre may stop at 255.
    return total == 256 || (total == 255 && kernel[kernel.size() / 2] == 255);
  };
  for (int minStrength = 0; minStrength <= 100; ++minStrength) {
    for (int spread = 2; spread <= 27; ++spread) {
      const BlurKernels kernels = BuildBlurKernels(spread, {.minStrength = minStrength});
      EXPECT_TRUE(isWhole(kernels.kernel9) && isWhole(kernels.kernel5))
          << minStrength << " % at " << spread;
    }
  }
}

TEST(BlurMap, FadesInAfterASharpFrameAtAnyHalfSize) {
  const BlurSettings settings = LinearSettings();
  const TestPlane<> depth = PlaneFrom({20, 10}, [](int, int) { return 200; });
  for (const Size half : {Size{40, 20}, {41, 21}, {10, 5}}) {
    BlurMaps maps;
    ASSERT_EQ(AllocateBlurMaps(depth.size(), half, settings, maps), kOk);
    // Each call advances the maps by one frame, so the three expectations below cannot be
    // reordered.
    const auto nextMapIs = [&](int weight) {
      EXPECT_EQ(UpdateBlurMap(nullptr, depth, {100, 100, 0}, 100, settings, maps), kOk);
      return PlanesMatch(maps.halfMap, PlaneFrom(half, [=](int, int) { return weight; }));
    };
    EXPECT_TRUE(nextMapIs(255));
    RememberSharpFrame(maps);
    // The values fit a step of three tenths towards 255, cut to whole levels: 0 + 76.5 gives 76,
    // then 76 + 53.7 gives 129.
    EXPECT_TRUE(nextMapIs(76));
    EXPECT_TRUE(nextMapIs(129));
  }
}

TEST(BlurMap, TheBoxFilterMakesRoomForItsRadiusOrLeavesTheMapAlone) {
  const TestPlane<> source = NoisePlane({30, 20});
  const OwnedPool pool = ThreadPool_Create(kDefaultMemoryHandle, 3);
  // Room for a radius of 1 only, so the call with 5 has to enlarge the sums.
  auto sums = OwnedPlane<uint32_t>::Allocate({BoxFilterSumCount(30, 1), kEngineStripes});
  const TestPlane<> filtered(source.size());
  ASSERT_EQ(Engine_BoxFilter(pool.get(), source, filtered, 5, sums), kOk);
  const TestPlane<uint32_t> ample(Size{BoxFilterSumCount(30, 5), 1});
  const TestPlane<> expected(source.size());
  BoxFilterInStripes(nullptr, source, expected, 5, ample);
  EXPECT_TRUE(PlanesMatch(filtered, expected));

  const TestPlane<> untouched(source.size());
  for (const int radius : {-1, kMaxBoxFilterRadius + 1, 1 << 30}) {
    EXPECT_EQ(Engine_BoxFilter(pool.get(), source, untouched, radius, sums), kBadArgument);
  }
  const Shortage shortage(Resource::kMemory);
  // A radius of 9 needs more room than the 5 before it, which forces the allocation that fails
  // here.
  EXPECT_EQ(Engine_BoxFilter(pool.get(), source, untouched, 9, sums), kNoMemory);
  EXPECT_TRUE(
      PlanesMatch(untouched, PlaneFrom(source.size(), [](int, int) { return kUnwritten; })));
}

}  // namespace
}  // namespace luvolens::test
