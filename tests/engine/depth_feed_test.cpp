#include "engine/src/depth_feed.h"

#include "stereo/src/kelvane_context.h"
#include "support/images.h"

namespace luvolens::test {
namespace {

// A context whose last run left a map of these levels, with this search range.
class FinishedRun {
 public:
  // The map's 2 x 2 blocks run through `levels` over and over, but for two blocks of 0 at its start
  // and two of 255 at its end: outliers among its 300 blocks.
  FinishedRun(LevelRange levels, int dmin, int dmax)
      : stereo_(KELVANE_Create({40, 30}, {40, 30}, kKelvaneVideoMode, nullptr)) {
    stereo_->rectification.dmin = dmin;
    stereo_->rectification.dmax = dmax;
    Paint(LumaOf(stereo_->disparityOut), [&](int x, int y) {
      const int block = y / 2 * 20 + x / 2;
      if (block < 2) return 0;
      return block >= 298 ? 255 : levels.low + (block - 2) % (levels.span() + 1);
    });
  }

  KelvaneContext& stereo() const { return *stereo_; }
  ConstPlane<uint8_t> map() const { return LumaOf(stereo_->disparityOut); }

  DepthResult Collect(Point focus = {}) const {
    DepthResult result;
    EXPECT_TRUE(result.depthImage.EnsureLike(stereo_->disparityOut));
    CollectDepthResult(*stereo_, focus, result);
    return result;
  }

 private:
  OwnedKelvane stereo_;
};

// A step is 256 / (dmax - dmin + 1) levels. A range of fewer than 60 levels is stretched to 60 by a
// gain g; the spread counts the steps of the range before that, rounded, and the least blur range
// is two steps after it, times g, truncated.
TEST(DepthResult, MeasuresTheSceneInStepsOfTheSearch) {
  const struct {
    LevelRange levels;
    int dmin, dmax;
    int spreadLevels, minRange;
    LevelRange dispRange;
  } cases[] = {
      {{100, 120}, -20, 20, 3, 36, {80, 140}},  // 6 levels a step, g = 3.
      {{100, 107}, 0, 40, 1, 102, {74, 133}},   // g = 60 / 7, and 2 x 51.43 steps.
      {{100, 120}, 0, 31, 3, 48, {80, 140}},    // 2.5 steps round up.
      {{10, 69}, 0, 4, 1, 103, {10, 69}},       // g = 60 / 59.
      {{10, 70}, 0, 31, 8, 16, {10, 70}},       // 60 levels are not stretched.
      {{40, 200}, -10, 53, 40, 8, {40, 200}},
      {{90, 90}, 0, 0, 0, 512, {90, 90}},  // A flat map, and one step of 256 levels.
  };
  for (const auto& [levels, dmin, dmax, spreadLevels, minRange, dispRange] : cases) {
    const FinishedRun run(levels, dmin, dmax);
    const DepthResult result = run.Collect();
    EXPECT_EQ(result.spreadLevels, spreadLevels) << levels.low << ".." << levels.high;
    EXPECT_EQ(result.minRange, minRange) << levels.low << ".." << levels.high;
    EXPECT_EQ(result.dispRange, dispRange) << levels.low << ".." << levels.high;

    TestPlane<> stretched(run.map().size());
    CopyPlane(run.map(), stretched);
    Engine_StretchDepthContrast(stretched);
    EXPECT_TRUE(PlanesMatch(LumaOf(result.depthImage), stretched));
  }
}

TEST(DepthResult, JudgesTheFacesAtTheFocusOfTheRequest) {
  const FinishedRun run({100, 120}, -20, 20);
  const int32_t face[] = {10, 10, 14, 12};  // Its middle is at level 120.
  const int32_t code = 1;
  KELVANE_SetFaces(run.stereo(), {face, &code, 1});

  for (const Point focus : {Point{24, 10}, Point{4, 10}}) {  // At levels 105 and 116.
    const DepthResult result = run.Collect(focus);
    FaceStates states = {};
    EXPECT_EQ(result.faceCount, KELVANE_GetFaceFocusStates(run.stereo(), focus, states));
    EXPECT_EQ(result.faceStates, states);
    EXPECT_EQ(result.spreadClass, KELVANE_GetDepthSpreadClass(run.stereo()));
  }
  EXPECT_NE(run.Collect({24, 10}).faceStates, run.Collect({4, 10}).faceStates);
}

}  // namespace
}  // namespace luvolens::test
