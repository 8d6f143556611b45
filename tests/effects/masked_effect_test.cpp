// What holds for all three OpenCL effects that take a mask.
#include <climits>
#include <cmath>

#include "common/arithmetic.h"
#include "effects/src/masked_spin_effects.h"
#include "effects/src/zoom_blur_effect.h"
#include "plain_masks.h"
#include "plain_rules.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

// Runs each test once per mode, on a new handle. The helpers hide that the zoom takes a different
// parameter block from the two spins.
class MaskedEffectKernel : public OpenClTest, public testing::WithParamInterface<int32_t> {
 protected:
  void SetUp() override {
    OpenClTest::SetUp();
    // A skip or a fatal failure in the base only returns from the base's SetUp, so it has to be
    // asked for here before the handle is used.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(GLIMORA_SetEffectMode(handle.get(), GetParam()), GlimoraStatus::kSuccess);
  }

  // `amount` is the angle or the strength.
  GlimoraStatus Prepare(const ImageDesc& frame, Point centre, float amount) {
    const GlimoraSpinParam spin = {centre.x, centre.y, amount};
    // The tests pass NaN and infinities, for which a plain cast to int would be undefined.
    const GlimoraZoomBlurParam zoom = {centre.x, centre.y, TruncateToInt(amount)};
    // The call takes an untyped pointer, so the block has to match the selected mode.
    const void* block = IsZoom() ? static_cast<const void*>(&zoom) : &spin;
    // A method that returns a value can't use ASSERT.
    EXPECT_EQ(GLIMORA_SetParam(handle.get(), block), GlimoraStatus::kSuccess);
    return GLIMORA_SetMask(handle.get(), &frame, &mask, kBarThreshold);
  }

  GlimoraStatus Process(const ImageDesc& source, ImageDesc& result) {
    return GLIMORA_Process(handle.get(), &source, &mask, &result);
  }

  static bool IsZoom() { return GetParam() == GLIMORA_EFFECT_ZOOM_BLUR; }

  const OwnedGlimora handle = GLIMORA_Init();
  // Smaller than the 64x40 frame and larger than the 8x8 ones, so the mask never has the size of
  // the frame it is used with.
  const TestImage mask = BarMask({32, 24});
};

TEST_P(MaskedEffectKernel, TheSubjectStaysAndTheBackgroundMoves) {
  const TestImage source = NoiseImage({64, 40}, FMT_NV21);
  TestImage result({64, 40}, FMT_NV21);
  ASSERT_EQ(Prepare(source, {32, 26}, 20), GlimoraStatus::kSuccess);
  ASSERT_EQ(Process(source, result), GlimoraStatus::kSuccess);

  const auto patch = [](const ImageDesc& frame, Point origin) {
    return LumaOf(frame).Crop(origin, {4, 8});
  };
  // This patch surrounds the centre and ends less than 5 pixels from it, where the picture has to
  // stay exact.
  EXPECT_TRUE(PlanesMatch(patch(result, {31, 22}), patch(source, {31, 22})));
  const auto gray = PlaneFrom({4, 8}, [](int, int) { return 128; });
  // Shows that the source's noise strays more than 80 from gray; otherwise the next check would
  // also pass on an untouched frame. Averaging is what pulls the pixels towards 128.
  EXPECT_FALSE(PlanesMatch(patch(source, {56, 10}), gray, 80));
  EXPECT_TRUE(PlanesMatch(patch(result, {56, 10}), gray, 80));
}

TEST_P(MaskedEffectKernel, ExtremeParametersLeaveAFlatFrameFlat) {
  for (const Size size : {Size{7, 5}, Size{1, 5}, Size{6, 1}}) {
    const TestImage flat(size, FMT_NV21);
    for (const Point centre : {Point{0, 0}, Point{INT_MIN, INT_MAX}, Point{-70000, 2}}) {
      // Any average over a flat frame is flat, so the expected result needs no rule. The angle 0
      // is tried with the centre (0, 0), and infinity with the two others.
      for (const float amount : {179.0f, NAN, -INFINITY, centre.x == 0 ? 0 : INFINITY}) {
        // Starts as noise, so a pixel that is not written shows.
        TestImage result = NoiseImage(size, FMT_NV21);
        ASSERT_EQ(Prepare(flat, centre, amount), GlimoraStatus::kSuccess);
        ASSERT_EQ(Process(flat, result), GlimoraStatus::kSuccess);
        EXPECT_TRUE(PlanesMatch(LumaOf(result), LumaOf(flat))) << size;
      }
    }
  }
}

TEST_P(MaskedEffectKernel, RefusesFramesThatItIsNotPreparedFor) {
  const TestImage source = NoiseImage({8, 8}, FMT_NV21);
  TestImage result({8, 8}, FMT_NV21);
  TestImage gray({8, 8}, FMT_GRAY);
  // The mode and the result fit, but no mask has been set yet.
  EXPECT_EQ(Process(source, result), GlimoraStatus::kBadInput);
  // Prepares for a 32x24 frame, so the 8x8 one is still refused.
  ASSERT_EQ(Prepare(mask, {}, 9), GlimoraStatus::kSuccess);
  EXPECT_EQ(Process(source, result), GlimoraStatus::kBadInput);

  ASSERT_EQ(Prepare(source, {}, 9), GlimoraStatus::kSuccess);
  EXPECT_EQ(GLIMORA_SetParam(handle.get(), nullptr), GlimoraStatus::kBadInput);
  EXPECT_EQ(GLIMORA_SetMask(handle.get(), &source, nullptr, 0), GlimoraStatus::kBadInput);
  EXPECT_EQ(GLIMORA_Process(handle.get(), &source, nullptr, &result), GlimoraStatus::kBadInput);
  // The format is refused even after a successful preparation.
  EXPECT_EQ(Process(gray, gray), GlimoraStatus::kNotSupported);
  EXPECT_TRUE(IsUnwritten(result) && IsUnwritten(gray));
}

INSTANTIATE_TEST_SUITE_P(, MaskedEffectKernel,
                         testing::Values(GLIMORA_EFFECT_SPIN_BLUR_WITH_BUFFER,
                                         GLIMORA_EFFECT_ZOOM_BLUR, GLIMORA_EFFECT_LIVE_SPIN),
                         testing::PrintToStringParamName());

// The effect has no device, so a frame that passes its checks ends with kGlimoraNotBuilt.
template <typename Effect>
void PrepareInShortage(Shortage& shortage) {
  const TestImage flat({16, 12}, FMT_NV21);
  const TestImage mask = BarMask({9, 7});
  const FaceRect face = {1, 6, 2, 10, 6};
  Effect effect;
  // Ends the round if memory already ran out while the effect was set up, since there is no
  // preparation left to judge.
  if (!effect.HasPool() || effect.SetFaces(&face, 1) == GlimoraStatus::kOutOfMemory) return;

  const GlimoraStatus status = effect.SetMask(&flat, &mask, kBarThreshold);
  EXPECT_EQ(status, shortage.struck() ? GlimoraStatus::kOutOfMemory : GlimoraStatus::kSuccess);
  // Ended before the frame, so that its outcome depends on the preparation alone.
  shortage.End();
  TestImage result({16, 12}, FMT_NV21);
  // After a failed preparation the frame must be refused as unprepared, not drawn from half-made
  // planes. kGlimoraNotBuilt shows that the checks were passed.
  EXPECT_EQ(effect.Process(&flat, &mask, &result),
            status == GlimoraStatus::kSuccess ? kGlimoraNotBuilt : GlimoraStatus::kBadInput);
}

TEST(MaskedEffect, APreparationWithoutMemoryLeavesItUnprepared) {
  // The shortage's callback creates its effect anew, so no round inherits planes from an earlier
  // one.
  ForEachShortage(Resource::kMemory, PrepareInShortage<GlimoraLiveSpinEffect>);
  ForEachShortage(Resource::kMemory, PrepareInShortage<GlimoraSpinBlurWithBufferEffect>);
  ForEachShortage(Resource::kMemory, PrepareInShortage<GlimoraZoomBlurEffect>);
}

}  // namespace
}  // namespace luvolens::test
