/*
 * Compares the rendered zoom blur with a reference that walks from each blurred pixel towards the
 * centre, then probes how the mask is prepared and which arguments the kernel gets. Low mask
 * values mark the subject; the areas grown about faces widen it, PlainZoomBlur blurs the rest and
 * PlainSoften smooths the luma along the subject's edge. The reference holds the constants for
 * small frames, so large ones are checked through the prepared mask and KernelArguments instead of
 * by rendering. Faces and centre are set ahead of the mask, because its preparation depends on
 * both.
 */
#include <cmath>

#include "effects/src/face_regions.h"
#include "effects/src/plane_filters.h"
#include "effects/src/zoom_blur_effect.h"
#include "plain_masks.h"
#include "plain_rules.h"

namespace luvolens::test {
namespace {

// Mixes each luma pixel with a lightly blurred copy, most strongly where the softened mask is
// halfway between subject and background. It returns void because ASSERT_EQ can only leave a void
// function.
void PlainSoften(Plane<uint8_t> luma, ConstPlane<uint8_t> subject) {
  TestPlane<> soft(luma.size());
  TestPlane<> blurred(luma.size());
  ASSERT_EQ(BoxFilterParallel(nullptr, subject, soft, 6), GlimoraStatus::kSuccess);
  // Both box filters finish before Paint overwrites luma, so no blurred value is built from pixels
  // that are already softened.
  ASSERT_EQ(BoxFilterParallel(nullptr, luma, blurred, 2), GlimoraStatus::kSuccess);
  Paint(luma, [&](int x, int y) -> int {
    const int v = soft(x, y);
    if (v == 0 || v == 255) return luma(x, y);
    // The two weights add up to 128. At v = 128 the pixel is wholly the blurred one, while at 64
    // or 192 it is half of each.
    if (v > 128) return ((256 - v) * blurred(x, y) + (v - 128) * luma(x, y)) >> 7;
    return (v * blurred(x, y) + (128 - v) * luma(x, y)) >> 7;
  });
}

// For frames below 2000 pixels. `subject` is the prepared mask.
TestImage PlainZoomBlur(const ImageDesc& source, ConstPlane<uint8_t> subject,
                        const GlimoraZoomBlurParam& param) {
  const TestPlane<> distances = PlainDistances(subject);
  // The ramp is -8 at the centre and equals the strength half a diagonal away. For 56 x 32 and
  // strength 12 the slope is 20 / 32.2, about 0.62, so blurring starts some 14.5 pixels out.
  const float slope = (param.strength + 8) / (std::hypotf(source.width, source.height) / 2);
  TestImage result = CopyOf(source);
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < source.width; ++x) {
      const float dx = x - param.cx;
      const float dy = y - param.cy;
      const float r = std::sqrt(dx * dx + dy * dy);
      float length = slope * r - 8;
      // At r = 0 the length is -8, so this test also keeps the divisions by r below from dividing
      // by zero.
      if (subject(x, y) <= kBarThreshold || length <= 1) continue;
      // Next to the subject the ray has half its length, at distance 8 three quarters and from 16
      // on all of it.
      length *= std::min(distances(x, y) / 32.0f + 0.5f, 1.0f);

      PixelMean mean(source);
      for (int t = 0; t < static_cast<int>(length + 0.5f); ++t) {
        // A ray longer than r stays on the centre, which is then counted once for every step left.
        const float radius = std::max(r - t, 0.0f);
        const Point q = {static_cast<int>(radius * (dx / r) + param.cx),
                         static_cast<int>(radius * (dy / r) + param.cy)};
        // Samples outside the frame or on the subject are left out of the mean, so the subject's
        // colours do not smear into the background.
        if (!subject.size().Contains(q) || subject(q.x, q.y) <= kBarThreshold) continue;
        mean.Add(q.x, q.y, distances(q.x, q.y));
      }
      mean.WriteTo(result, x, y);
    }
  }
  // Softening comes last because it works on the blurred luma. The chroma plane keeps the values
  // from the loop.
  PlainSoften(LumaOf(result), subject);
  return result;
}

using ZoomBlurKernel = ClEffectTest<GLIMORA_EFFECT_ZOOM_BLUR>;

TEST_F(ZoomBlurKernel, EqualsThePlainRule) {
  const struct {
    Size size;
    int padding;
    Size maskSize;
    GlimoraZoomBlurParam param;
    Faces faces;
  } cases[] = {
      {{56, 32}, 0, {56, 32}, {28, 16, 12}, {}},
      {{47, 33}, 3, {47, 33}, {-9, -4, 20}, {}},
      {{45, 31}, 0, {21, 17}, {6, 5, 40}, {}},  // The rays reach beyond the centre.
      {{48, 32}, 1, {48, 32}, {24, 12, 15}, {{1, 18, 8, 30, 16}}},
      {{2, 2}, 0, {9, 5}, {5, 0, 9}, {}},
  };
  for (const auto& [size, padding, maskSize, param, faces] : cases) {
    const TestImage source = NoiseImage(size, FMT_NV21, padding);
    const TestImage mask = BarMask(maskSize, padding);
    // The threshold applies at the mask's own size, before resizing. The distances given to
    // GrowFaceRegions are those of the subject before it grows; PlainZoomBlur measures them again
    // afterwards.
    const TestPlane<> subject = Resized(PlainSubject(LumaOf(mask), kBarThreshold, 1), size);
    GrowFaceRegions(subject, PlainDistances(subject), faces, 1, 4);
    EXPECT_TRUE(FramesAgree(Render(source, param, faces, &mask, kBarThreshold),
                            PlainZoomBlur(source, subject, param)))
        << size;
  }
}

using ZoomBlurMask = ZoomBlurKernel;

// Without a threshold the caller's own mask is cleaned, which shows what was kept.
TEST_F(ZoomBlurMask, ASpeckNearTheCentreSurvivesOnlyWithSeveralFaces) {
  const TestImage source({120, 120}, FMT_NV21);
  for (const int faceCount : {0, 1, 2}) {
    const TestImage mask({60, 60}, FMT_GRAY);
    // This is a view of the mask's own pixels, so after Render it shows what the clean-up wrote.
    // The centre 60, 60 of the frame falls on 30, 30 here, which puts (2, 2) 28 pixels away each
    // way.
    const Plane<uint8_t> values = LumaOf(mask);
    Paint(values, [](int /*x*/, int y) { return y >= 50 ? 0 : 255; });
    values(40, 20) = values(44, 16) = values(2, 2) = 0;  // (44, 16): 14 px off the centre each way.

    Render(source, GlimoraZoomBlurParam{60, 60, 5}, Faces(faceCount), &mask, kNoThreshold);
    EXPECT_EQ(values(40, 20), faceCount == 2 ? 0 : 255);
    EXPECT_EQ(values(44, 16), faceCount == 2 ? 0 : 255);
    EXPECT_EQ(values(2, 2), 255);
    EXPECT_EQ(values(30, 55), 0);
  }
}

// Without faces a region at the centre is kept alone once it outgrows a square of a sixth of the
// mask's side; until then the largest region is.
TEST_F(ZoomBlurMask, TheRegionAtTheCentreIsKeptAloneOnceItIsNotSmall) {
  const TestImage source({240, 240}, FMT_NV21);
  // A sixth of 240 is 40, so a side of 40 is still small and 41 is the first that is not.
  for (const auto& [side, centreKept] : {std::pair{40, false}, {41, true}}) {
    const TestImage mask({240, 240}, FMT_GRAY);
    const Plane<uint8_t> values = LumaOf(mask);
    FillPlane(values, 255);
    FillPlane(values.Crop({100, 100}, {side, side}), 0);
    // The band of 240 x 40 is far larger than the square, and it starts below row 140, where the
    // bigger square ends, so the two remain separate regions.
    FillPlane(values.Crop({0, 170}, {240, 40}), 0);

    Render(source, GlimoraZoomBlurParam{120, 120, 5}, Faces(0), &mask, kNoThreshold);
    EXPECT_EQ(values(110, 110), centreKept ? 0 : 255) << side;
    EXPECT_EQ(values(10, 200), centreKept ? 255 : 0) << side;
  }
}

// The value 1 is also the clean-up's mark, so here removing one region takes its neighbour along.
TEST_F(ZoomBlurMask, AMaskThatIsNotQuiteBinaryIsPreparedAllTheSame) {
  const TestImage mask({8, 2}, FMT_GRAY);
  Paint(LumaOf(mask), [](int x, int /*y*/) { return x == 1 || x == 4 ? 1 : 0; });
  // The status alone is checked; the test makes no claim about the pixels that result.
  EXPECT_EQ(GLIMORA_SetMask(handle.get(), &mask, &mask, kNoThreshold), GlimoraStatus::kSuccess);
}

// Shows the mask that SetMask has prepared.
struct PreparedMask : GlimoraEffect {
  static ConstPlane<uint8_t> Of(const GlimoraEffect& effect) {
    // Naming the member through the derived class permits access even if it is protected. The
    // pointer still belongs to the base class, so it applies to any effect without a cast.
    return LumaOf(*(effect.*&PreparedMask::currentMask_));
  }
};

TEST_F(ZoomBlurMask, InALargeFrameTheSubjectGrowsFartherAboutASmallFaceAtTheCentre) {
  constexpr int kLastSubjectRow = 1000;  // After the erosion.
  const TestImage mask({2000, 2000}, FMT_GRAY);
  FillPlane(LumaOf(mask).Crop({0, 0}, {2000, kLastSubjectRow}), 0);
  // The cases bracket two limits: a face 280 wide counts as small and one 290 wide does not, and a
  // centre at 730 is near enough while one at 710 is not.
  const struct {
    int faceWidth;
    int cx;
    int growth;
  } cases[] = {{280, 730, 10}, {290, 730, 6}, {280, 710, 6}};
  for (const auto& [faceWidth, cx, growth] : cases) {
    const FaceRect face = {1, 900, 900, 900 + faceWidth, 1100};
    const GlimoraZoomBlurParam param = {cx, 950, 1};
    ASSERT_EQ(GLIMORA_SetFaces(handle.get(), &face, 1), GlimoraStatus::kSuccess);
    ASSERT_EQ(GLIMORA_SetParam(handle.get(), &param), GlimoraStatus::kSuccess);
    ASSERT_EQ(GLIMORA_SetMask(handle.get(), &mask, &mask, 9), GlimoraStatus::kSuccess);
    const ConstPlane<uint8_t> prepared = PreparedMask::Of(*handle->effect);
    // Column 1000 and the rows probed lie within the face in every case. Checking two adjacent
    // rows fixes the growth exactly: for 10, row 1010 is subject and row 1011 is not.
    EXPECT_EQ(prepared(1000, kLastSubjectRow + growth), 0);
    EXPECT_EQ(prepared(1000, kLastSubjectRow + growth + 1), 255);
  }
}

// The preparation finds the face small against its own frame, of 64 pixels, whatever frame follows.
TEST(ZoomBlurArguments, TheRampAndTheMarginsFollowTheFrame) {
  struct Column {
    int offset[3];
    int growth[3];
  };
  // Entries are indexed by size class. The first one of each table is what the reference above
  // uses: offset -8, full length from 16, step 1, soft edge radius 6 and growth 4.
  constexpr Column kOtherwise = {{-8, -16, -32}, {4, 6, 8}};
  constexpr Column kAboutASmallFace = {{-8, -10, -16}, {4, 10, 16}};
  constexpr int kFullLengthDistances[] = {16, 64, 128};
  constexpr int kSteps[] = {1, 2, 3};
  constexpr int kSoftEdgeRadii[] = {6, 20, 32};

  const FaceRect face = {1, 28, 28, 36, 36};
  const GlimoraZoomBlurParam param = {32, 32, 25};
  const TestImage mask({64, 64}, FMT_GRAY);
  FillPlane(LumaOf(mask), 0);
  for (const bool smallFace : {false, true}) {
    GlimoraZoomBlurEffect effect;
    ASSERT_EQ(effect.SetFaces(&face, smallFace ? 1 : 0), GlimoraStatus::kSuccess);
    effect.SetParam(param);
    // The mask is prepared once for each effect, and all the frames below are then asked of that
    // same state.
    ASSERT_EQ(effect.SetMask(&mask, &mask, 100), GlimoraStatus::kSuccess);
    const Column& expected = smallFace ? kAboutASmallFace : kOtherwise;
    for (const auto& [frame, sizeClass] : kSizeClasses) {
      const auto [width, height] = frame;
      const int offset = expected.offset[sizeClass];
      const float toCorner = std::sqrt(static_cast<float>(width * width + height * height)) / 2;

      const ZoomBlurArguments arguments = effect.KernelArguments(frame);
      EXPECT_EQ(arguments.offset, offset) << frame;
      // With this slope the length at the corner equals the strength whatever the offset: for -16
      // it is 41 - 16 = 25. The comparison is exact, so the expected value has to be computed in
      // the same order of float operations.
      EXPECT_EQ(arguments.slope, (param.strength - offset) / toCorner) << frame;
      EXPECT_EQ(arguments.fullLengthDistance, kFullLengthDistances[sizeClass]) << frame;
      EXPECT_EQ(arguments.step, kSteps[sizeClass]) << frame;
      EXPECT_EQ(FaceGrowthFor(frame, smallFace), expected.growth[sizeClass]) << frame;
      EXPECT_EQ(SoftEdgeRadiusFor(frame), kSoftEdgeRadii[sizeClass]) << frame;
    }
  }
}

}  // namespace
}  // namespace luvolens::test
