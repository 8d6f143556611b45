/*
 * Runs whole images through rectification and back. The warping pipelines are compared with the
 * longer way over explicit maps and a remap, so both ways have to agree on geometry, sampling and
 * the reported camera. The rectified camera info that a warp fills in is what unrectifying reads
 * afterwards. Further tests cover refusals, shortages of memory, the turn by tilt angles and the
 * memory layout of created images.
 */
#include "rectification/images.h"

#include "cameras.h"
#include "rectification/src/remap.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

constexpr StereoPair<Size> kSizes = {{160, 120}, {130, 98}};
constexpr LensCurves kCurves = {&kBarrelCurve, &kWavyCurve};

CalibrationBlock SmallCalibration() {
  // The scale of 0.04 takes 4000x3000 to 160x120 and 3264x2448 to about 130x98, the sizes in
  // kSizes. Without packed sizes nothing is cropped.
  return ROVINTE_AdjustCalibrationBlock(ModuleCalibration(), {kFullSizes.left, 0.04f},
                                        {kFullSizes.right, 0.04f}, {});
}

// Gives a pipeline with curves the arguments of one without.
template <auto kPipeline, typename... Arguments>
RectifyStatus WithCurves(Arguments... arguments) {
  // The parameter types are deduced from the function pointer that the instantiation is assigned
  // to, so the wrapper fits the signatures in Pipeline, which have no place for curves.
  return kPipeline(arguments..., kCurves);
}

struct Pipeline {
  decltype(ROVINTE_RectifyImagesPoly)* warp;
  decltype(ROVINTE_BuildRectifyMapsPoly)* buildMaps;
  RemapMode mode;
  // True for the curve pipelines: their right output must have the height of the left one and be
  // no wider. The others take both sizes as they come.
  bool sharesMapSize;
};

// The mode must be the one that the warp samples with, or the comparison through maps fails. The
// first pipeline differs from the rest here.
const Pipeline kPipelines[] = {
    {ROVINTE_RectifyImagesPoly, ROVINTE_BuildRectifyMapsPoly, RemapMode::kBilinear, false},
    {ROVINTE_RectifyImagesPosePoly, ROVINTE_BuildRectifyMapsPosePoly, RemapMode::kMean, false},
    {WithCurves<ROVINTE_RectifyImagesCurve>, WithCurves<ROVINTE_BuildRectifyMapsCurve>,
     RemapMode::kMean, true},
    {WithCurves<ROVINTE_RectifyImagesPoseCurve>, WithCurves<ROVINTE_BuildRectifyMapsPoseCurve>,
     RemapMode::kMean, true}};

class RectifyImages : public testing::Test {
 protected:
  const TestImage left_ = NoiseImage(kSizes.left, FMT_NV21, 2, 1);
  const TestImage right_ = NoiseImage(kSizes.right, FMT_GRAY, 1, 2);
  const CalibrationBlock block_ = SmallCalibration();
  RectifiedCameraInfo info_;
};

TEST_F(RectifyImages, WarpThroughTheMapsOfTheirCounterparts) {
  const Size size = {80, 60};
  for (const Pipeline& pipeline : kPipelines) {
    const TestMap leftMap(size), rightMap(size);
    TestImage expectedLeft(size, FMT_NV21), expectedRight(size, FMT_GRAY);
    RectifiedCameraInfo expectedInfo;
    ASSERT_EQ(pipeline.buildMaps(kSizes, {leftMap, rightMap}, block_, expectedInfo),
              RectifyStatus::kSuccess);
    ASSERT_EQ(ROVINTE_RemapImage(left_, leftMap, expectedLeft, pipeline.mode),
              RectifyStatus::kSuccess);
    ASSERT_EQ(ROVINTE_RemapImage(right_, rightMap, expectedRight, pipeline.mode),
              RectifyStatus::kSuccess);

    // A narrower right output shows a part of the same view.
    const TestImage left(size, FMT_NV21, 4), right({51, 60}, FMT_GRAY);
    // The full-size maps above serve as reference for this narrower output too, since the scale of
    // the view does not follow the right width.
    ASSERT_EQ(pipeline.warp({left_, right_}, block_, {left, right}, info_),
              RectifyStatus::kSuccess);
    EXPECT_TRUE(ImagesMatch(left, expectedLeft));
    EXPECT_TRUE(PlanesMatch(LumaOf(right), LumaOf(expectedRight).Crop({}, {51, 60})));
    EXPECT_EQ(info_.rectified, expectedInfo.rectified);
  }
}

TEST_F(RectifyImages, RefuseBeforeTheyWrite) {
  for (const Pipeline& pipeline : kPipelines) {
    // One right output is wider than the left, the other lower. Both break the rule behind
    // sharesMapSize.
    for (const Size rightSize : {Size{42, 30}, {40, 28}}) {
      const TestImage left({40, 30}, FMT_NV21), right(rightSize, FMT_GRAY);
      EXPECT_NE(pipeline.warp({left_, right_}, {}, {left, right}, info_), RectifyStatus::kSuccess);
      EXPECT_EQ(pipeline.warp({left_, right_}, block_, {left, right}, info_),
                pipeline.sharesMapSize ? RectifyStatus::kBadInput : RectifyStatus::kSuccess);
      // The images have been through two calls by now. Where the sizes are refused, neither the
      // empty calibration nor the good one may have left a pixel.
      EXPECT_EQ(IsUnwritten(left) && IsUnwritten(right), pipeline.sharesMapSize);
    }
  }
  // The outputs are empty as well, yet the missing curves are what gets reported.
  EXPECT_EQ(ROVINTE_RectifyImagesCurve({left_, right_}, block_, {}, info_, {}),
            RectifyStatus::kBadCurve);
  EXPECT_EQ(ROVINTE_RectifyImagesPoseCurve({left_, right_}, block_, {}, info_, {}),
            RectifyStatus::kBadCurve);
}

TEST_F(RectifyImages, ReportEveryShortage) {
  const TestImage left({8, 6}, FMT_NV21), right({8, 6}, FMT_GRAY);
  ForEachShortage(Resource::kMemory, [&](Shortage& shortage) {
    const RectifyStatus status =
        ROVINTE_RectifyImagesPoseCurve({left_, right_}, block_, {left, right}, info_, kCurves);
    // struck() tells whether this run met the shortage, so a failed allocation must surface as
    // kNoResources and must not pass for success.
    EXPECT_EQ(status, shortage.struck() ? RectifyStatus::kNoResources : RectifyStatus::kSuccess);
  });
  // Depends on the loop above, whose successful run has filled info_ and the right image.
  ForEachShortage(Resource::kMemory, [&](Shortage& shortage) {
    const TestImage out({8, 6}, FMT_GRAY);
    const RectifyStatus status = ROVINTE_UnrectifyGray(LumaOf(right), LumaOf(out), info_);
    EXPECT_EQ(status, shortage.struck() ? RectifyStatus::kNoResources : RectifyStatus::kSuccess);
    EXPECT_EQ(IsUnwritten(out), shortage.struck());
  });
}

TEST_F(RectifyImages, UnrectifyingBringsTheLeftImageBack) {
  const TestImage seen(kSizes.left, FMT_GRAY);
  Paint(LumaOf(seen), [](int x, int y) {
    // Values stay between 28 and 228, so nothing is clipped, and a period of about 94 pixels loses
    // little in two interpolations.
    return static_cast<uint8_t>(128 + 50 * std::sin(x / 15.0) + 50 * std::cos(y / 15.0));
  });
  const TestImage left(kSizes.left, FMT_GRAY), right(kSizes.left, FMT_GRAY),
      back(kSizes.left, FMT_GRAY);
  ASSERT_EQ(ROVINTE_RectifyImagesPosePoly({seen, right_}, block_, {left, right}, info_),
            RectifyStatus::kSuccess);
  ASSERT_EQ(ROVINTE_UnrectifyGray(LumaOf(left), LumaOf(back), info_), RectifyStatus::kSuccess);

  // Leaves out a border of 12 pixels on each side, where the way there and back may have left the
  // image.
  const auto inner = [](const ImageDesc& image) { return LumaOf(image).Crop({12, 12}, {136, 96}); };
  // Makes sure that rectifying has moved the picture visibly. Otherwise the round trip would prove
  // nothing.
  EXPECT_FALSE(PlanesMatch(inner(left), inner(seen), 10));
  EXPECT_TRUE(PlanesMatch(inner(back), inner(seen), 3));
}

TEST(RectifyByTilt, TurnsAboutTheCroppedCentreOfTheRightCamera) {
  // The left width of 1 is there to enable the crop. The right camera is 12x8, so an 8x8 input
  // moves cx by -2, from 6.5 to 4.5, and leaves cy at 4.
  const CalibrationBlock block = {.left = {.packedWidth = 100},
                                  .right = {{50, 50, 6.5f, 4}, 0, {}, 1200, 800}};
  const TestImage in = NoiseImage({8, 8}, FMT_GRAY);
  TestImage out({8, 8}, FMT_GRAY);
  ASSERT_EQ(ROVINTE_RectifyImageByTiltAngles(in, block, {0, 0, 90}, out), RectifyStatus::kSuccess);

  // A quarter turn about (4.5, 4) takes (u, v) from (8.5 - v, u - 0.5).
  const auto p = LumaOf(in);
  // Output pixel (i + 1, j + 2) comes from (6.5 - j, i + 0.5), midway between four pixels, hence
  // their mean. The crop leaves out column 0 and rows 0 and 1, whose sources lie partly outside
  // the input.
  EXPECT_TRUE(PlanesMatch(LumaOf(out).Crop({1, 2}, {7, 6}), PlaneFrom({7, 6}, [&](int i, int j) {
                            return (p(6 - j, i) + p(7 - j, i) + p(6 - j, i + 1) + p(7 - j, i + 1)) /
                                   4;
                          })));
}

TEST(CreateImage, LaysOutItsFormats) {
  const auto frame = ROVINTE_CreateImage({641, 481}, FMT_NV21);
  // Luma takes 641 * 481 = 308321 bytes and chroma half of that, rounded down to 154160. The
  // descriptor is counted on top.
  EXPECT_EQ(LiveBytes(), 462481 + int64_t{sizeof(ImageDesc)});
  EXPECT_EQ(frame->plane[1] - frame->plane[0], 308321);
  EXPECT_TRUE(IsWellFormed(*frame));
  EXPECT_EQ(ROVINTE_CreateImage({5, 2}, FMT_YUV24)->pitch[0], 15);

  ForEachShortage(Resource::kMemory, [](Shortage& shortage) {
    const auto gray = ROVINTE_CreateImage({2, 2}, FMT_GRAY);
    // Asserts first, so that a null image is not dereferenced below. An image that was created
    // starts out all zero.
    ASSERT_EQ(gray == nullptr, shortage.struck());
    if (gray != nullptr) {
      EXPECT_TRUE(PlanesMatch(LumaOf(*gray), TestPlane<>{{0, 0}, {0, 0}}));
    }
  });
}

TEST(CreateImage, RefusesOtherFormatsAndImpossibleSizes) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(ROVINTE_CreateImage({4, 4}, FMT_NV12), nullptr);
  // The product of the sides is a positive 16, so a check of the area alone would let this size
  // through.
  EXPECT_EQ(ROVINTE_CreateImage({-4, -4}, FMT_GRAY), nullptr);
  EXPECT_EQ(ROVINTE_CreateImage({INT32_MAX, INT32_MAX}, FMT_BGR24), nullptr);
  // One message for three refusals: the unsupported format is announced, impossible sizes are not.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unsupported image format!\n");
}

}  // namespace
}  // namespace luvolens::test
