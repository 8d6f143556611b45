#include "effects/glimora.h"

#include "effects/src/spin_filter_effect.h"
#include "plain_rules.h"

namespace luvolens::test {
namespace {

using SpinHandle = ClEffectTest<GLIMORA_EFFECT_SPIN_FILTER>;

TEST_F(SpinHandle, KeepsItsEffectUntilTheModeChanges) {
  TestImage frame({8, 8}, FMT_NV21);
  const GlimoraEffect* effect = handle->effect.get();
  EXPECT_EQ(GLIMORA_SetEffectMode(handle.get(), GLIMORA_EFFECT_SPIN_FILTER), kOk);
  EXPECT_EQ(handle->effect.get(), effect);
  for (const int32_t mode : {0, 4, 52}) {
    EXPECT_EQ(GLIMORA_SetEffectMode(handle.get(), mode), kUnsupported);
    EXPECT_EQ(GLIMORA_Process(handle.get(), &frame, nullptr, &frame), kNoData);
  }
}

TEST_F(SpinHandle, RefusesWhatDoesNotFit) {
  const TestImage frame = NoiseImage({8, 8}, FMT_NV21);
  TestImage wider({10, 8}, FMT_NV21);
  TestImage gray({8, 8}, FMT_GRAY);
  EXPECT_EQ(GLIMORA_SetParam(nullptr, &frame), kBadArgument);
  EXPECT_EQ(GLIMORA_SetParam(handle.get(), nullptr), kBadArgument);
  EXPECT_EQ(GLIMORA_SetMask(handle.get(), nullptr, nullptr, 0), kBadArgument);
  EXPECT_EQ(GLIMORA_Process(handle.get(), &frame, nullptr, &wider), kBadArgument);
  EXPECT_EQ(GLIMORA_Process(handle.get(), &frame, nullptr, &gray), kBadArgument);
  EXPECT_EQ(GLIMORA_Process(handle.get(), &gray, nullptr, &gray), kUnsupported);
  EXPECT_TRUE(IsUnwritten(wider) && IsUnwritten(gray));
}

TEST(ClEffect, AnswersEveryFrameWithTheReasonWhyItIsNotBuilt) {
  const GlimoraClEnvironment empty;
  GlimoraSpinFilterEffect effect;
  TestImage frame({8, 8}, FMT_NV21);
  EXPECT_EQ(effect.Process(&frame, nullptr, &frame), kGlimoraNotBuilt);
  EXPECT_EQ(effect.Init(&empty), CL_INVALID_CONTEXT);
  EXPECT_EQ(effect.Process(&frame, nullptr, &frame), CL_INVALID_CONTEXT);
}

static_assert(BySizeClass({4000, 1999}, 1, 2, 3) == 1 && BySizeClass({2000, 3000}, 1, 2, 3) == 2 &&
              BySizeClass({4000, 3000}, 1, 2, 3) == 3);

}  // namespace
}  // namespace luvolens::test
