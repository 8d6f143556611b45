// The integer kernels give the same bytes on every processor. Their own tests say what is right;
// these digests, taken on x86, show that the ARM build agrees along whole chains of them.
#include <numeric>

#include "engine/engine.h"
#include "engine/src/renderer.h"
#include "stereo/depth_map_estimator/src/census.h"
#include "stereo/depth_map_estimator/src/cost_aggregation.h"
#include "stereo/depth_map_estimator/src/domain_transform.h"
#include "stereo/depth_map_estimator/src/edge_smooth.h"
#include "stereo/depth_map_estimator/src/image_process.h"
#include "stereo/depth_map_estimator/src/matching_cost.h"
#include "stereo/depth_map_estimator/src/median.h"
#include "stereo/depth_map_estimator/src/semi_global_matching.h"
#include "support/images.h"

namespace luvolens::test {
namespace {

// FNV-1a.
uint32_t DigestOf(ConstPlane<uint8_t> plane) {
  uint32_t digest = 2166136261;
  for (int y = 0; y < plane.height(); ++y) {
    // The product wraps modulo 2^32, which the hash relies on. Each byte is mixed into the digest
    // so far, so the order of the bytes counts as well as their values.
    for (const uint8_t byte : plane.RowSpan(y)) digest = (digest ^ byte) * 16777619;
  }
  return digest;
}

TEST(SameBytes, FromBlurringAndZooming) {
  const TestImage main = NoiseImage({333, 201}, FMT_NV21, 3);
  // Every value fits a byte without wrapping: the largest is 2 * 110 + 65 / 2 = 252.
  const TestPlane<> depth = PlaneFrom({111, 66}, [](int x, int y) { return 2 * x + y / 2; });
  BlurSettings settings;
  // Entry i is i, so the tone curve leaves values as they are.
  std::iota(settings.toneCurve.begin(), settings.toneCurve.end(), 0);
  Renderer renderer;
  // The weights are written out as integers, so no floating-point step has a say in them. Each set
  // adds up to 256.
  renderer.kernels = {{4, 13, 30, 51, 60, 51, 30, 13, 4}, {18, 63, 94, 63, 18}};
  ASSERT_EQ(AllocateRenderer(main, depth.size(), settings, renderer), kOk);

  TestImage out(SizeOf(main), FMT_NV21);
  // Both passes use one renderer and one output, so whatever the first leaves behind in the
  // renderer goes into the digests too.
  for (const int focus : {60, 120}) {
    ASSERT_EQ(RenderBlur(nullptr, main, {depth, {focus, 90, 40}, 100}, settings, renderer, out),
              kOk);
  }
  // Zooms in place, on top of the blur, so the digests cover both steps. The temporary engine
  // lives until the end of this statement, which is long enough for the call.
  ASSERT_EQ(Engine_ZoomImage(Engine_Create().get(), out, out, 1.3f), kOk);
  EXPECT_EQ(DigestOf(PlaneOf(out, 0)), 3368282136u);
  EXPECT_EQ(DigestOf(PlaneOf(out, 1)), 3773919028u);
}

TEST(SameBytes, FromMatchingAndSmoothing) {
  constexpr Size kSize = {150, 70};
  const TestPlane<> left = NoisePlane(kSize);
  const TestPlane<> right =
      PlaneFrom(kSize, [&](int x, int y) { return Clamped(left, x + 3 + y / 4, y); });
  const TestPlane<uint32_t> leftCensus(kSize);
  const TestPlane<uint32_t> rightCensus(kSize);
  const TestPlane<> gray(kSize / 2), levels(kSize / 2), confidence(kSize / 2), map(kSize / 2);
  DownScale_Area(left, gray, 2, 1);
  const auto guide = PlaneFrom<Colour>(gray.size(), [&](int x, int y) {
    // The half-size image is 75 wide, so 3 * x reaches 222 at most and fits a byte.
    return Colour{static_cast<uint8_t>(gray(x, y) / 8), 0, static_cast<uint8_t>(3 * x)};
  });

  // The volume starts zeroed, as the cost step below is given the rows {1, 34} and row 0 is not
  // among them.
  auto costs = CostVolume::AllocateZeroed(gray.size(), 27);
  Workspace workspace;
  ASSERT_TRUE(Census_Transform(workspace, left, MakeCensusOffsets(kSize.width), leftCensus));
  ASSERT_TRUE(Census_Transform(workspace, right, MakeCensusOffsets(kSize.width), rightCensus));
  ASSERT_TRUE(Census_CostRows(workspace, leftCensus, rightCensus, {.dmax = 24}, costs, {1, 34}));
  CostAgg_CrossBased(workspace, costs, guide, 250);
  ASSERT_NE(SGM_Match(workspace, costs, gray, levels, confidence), kSgmNoMemory);
  // Reads levels and writes map, and the two filters after it work on map in place. Levels thus
  // keeps the matcher's own result for its digest.
  Median_FilterRows(levels, map, 3, levels.rows());
  EdgeSmooth_Color(workspace, guide, map);
  DomainTransform_Filter(workspace, map, 60, 5, 2);
  // If this digest holds and the next does not, the difference arose in the median or the
  // smoothing, not in the matching.
  EXPECT_EQ(DigestOf(levels), 2473835850u);
  EXPECT_EQ(DigestOf(map), 240677085u);
}

}  // namespace
}  // namespace luvolens::test
