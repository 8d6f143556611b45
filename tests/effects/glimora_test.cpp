/*
 * Checks the handle's own contract, apart from what a frame looks like: how long an effect lives,
 * which arguments are refused, that device objects are released, and which error a failed build
 * leaves behind. Most tests use a fixture whose handle already holds the spin filter. The last
 * test drives an effect directly, without a handle, and a compile-time check covers the size
 * classes.
 */
#include "effects/glimora.h"

#include <chrono>
#include <thread>

#include "effects/src/spin_filter_effect.h"
#include "plain_rules.h"

namespace luvolens::test {
namespace {

using SpinHandle = ClEffectTest<GLIMORA_EFFECT_SPIN_FILTER>;

TEST_F(SpinHandle, KeepsItsEffectUntilTheModeChanges) {
  TestImage frame({8, 8}, FMT_NV21);
  const GlimoraEffect* effect = handle->effect.get();
  EXPECT_EQ(GLIMORA_SetEffectMode(handle.get(), GLIMORA_EFFECT_SPIN_FILTER),
            GlimoraStatus::kSuccess);
  EXPECT_EQ(handle->effect.get(), effect);
  // A refused mode also drops the effect in place, so the next frame gets kNoEffect instead of
  // being drawn by the old one.
  for (const int32_t mode : {0, 4, 52}) {
    EXPECT_EQ(GLIMORA_SetEffectMode(handle.get(), mode), GlimoraStatus::kNotSupported);
    EXPECT_EQ(GLIMORA_Process(handle.get(), &frame, nullptr, &frame), GlimoraStatus::kNoEffect);
  }
}

TEST_F(SpinHandle, RefusesWhatDoesNotFit) {
  const TestImage frame = NoiseImage({8, 8}, FMT_NV21);
  TestImage wider({10, 8}, FMT_NV21);
  TestImage gray({8, 8}, FMT_GRAY);
  EXPECT_EQ(GLIMORA_SetParam(nullptr, &frame), GlimoraStatus::kBadInput);
  EXPECT_EQ(GLIMORA_SetParam(handle.get(), nullptr), GlimoraStatus::kBadInput);
  EXPECT_EQ(GLIMORA_SetMask(handle.get(), nullptr, nullptr, 0), GlimoraStatus::kBadInput);
  EXPECT_EQ(GLIMORA_Process(handle.get(), &frame, nullptr, &wider), GlimoraStatus::kBadInput);
  EXPECT_EQ(GLIMORA_Process(handle.get(), &frame, nullptr, &gray), GlimoraStatus::kBadInput);
  // Source and result agree here, so the call gets past the matching checks and is refused for its
  // format.
  EXPECT_EQ(GLIMORA_Process(handle.get(), &gray, nullptr, &gray), GlimoraStatus::kNotSupported);
  EXPECT_TRUE(IsUnwritten(wider) && IsUnwritten(gray));
}

// In PoCL every queue, program and buffer holds a reference to its context.
cl_uint ReferencesTo(cl_context context) {
  cl_uint count = 0;
  EXPECT_EQ(clGetContextInfo(context, CL_CONTEXT_REFERENCE_COUNT, sizeof(count), &count, nullptr),
            CL_SUCCESS);
  return count;
}

TEST_F(SpinHandle, LeavesNothingOnTheDevice) {
  cl_context context = handle->clEnv->context();
  // The test takes its own reference first; otherwise the context could be gone once the handle
  // lets go, and the count could not be asked for.
  ASSERT_EQ(clRetainContext(context), CL_SUCCESS);
  const ClContext kept(context);
  Render(NoiseImage({8, 8}, FMT_NV21), GlimoraSpinParam{4, 4, 30});
  handle->effect.reset();
  handle->clEnv.reset();

  // The driver's threads may let go a little later.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (ReferencesTo(context) > 1 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::yield();
  }
  // Asked again after the loop, so that running into the deadline fails the test. The one
  // reference left is the test's own.
  EXPECT_EQ(ReferencesTo(context), 1u);
}

TEST(ClEffect, AnswersEveryFrameWithTheReasonWhyItIsNotBuilt) {
  const GlimoraClEnvironment empty;
  GlimoraSpinFilterEffect effect;
  TestImage frame({8, 8}, FMT_NV21);
  // The error changes with the state: kGlimoraNotBuilt before Init, afterwards the very error with
  // which Init failed.
  EXPECT_EQ(effect.Process(&frame, nullptr, &frame), kGlimoraNotBuilt);
  EXPECT_EQ(effect.Init(&empty), FromOpenCl(CL_INVALID_CONTEXT));
  EXPECT_EQ(effect.Process(&frame, nullptr, &frame), FromOpenCl(CL_INVALID_CONTEXT));
}

// The examples fit a rule on the shorter side: 1999 gives the first value, 2000 the second and
// 3000 the third. Width or height alone would not explain them.
static_assert(BySizeClass({4000, 1999}, 1, 2, 3) == 1 && BySizeClass({2000, 3000}, 1, 2, 3) == 2 &&
              BySizeClass({4000, 3000}, 1, 2, 3) == 3);

}  // namespace
}  // namespace luvolens::test
