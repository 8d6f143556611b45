/*
 * Drives effects by mode number through the public calls and checks that each one alters a frame.
 * The CPU modes share one handle and the OpenCL modes another, so a mode after the first replaces
 * an effect already in place. For each mode the order is mode, parameters, mask, then frames. Both
 * groups run a second time with thread creation failing, and must still render.
 */
#include "cpu_effects.h"
#include "support/opencl.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

// Selects the mode on a handle that may have held others, and expects it to change a frame.
template <typename Param>
void ExpectRenders(const OwnedGlimora& handle, int32_t mode, const Param& param) {
  SCOPED_TRACE(mode);
  constexpr Size kSize = {96, 64};
  const TestImage source = NoiseImage(kSize, FMT_NV21);
  const TestImage mask = ImageFrom(
      kSize, FMT_GRAY, [](int x, int y) { return InRange(x, 16, 32) && y >= 24 ? 0 : 255; });
  // A failed ASSERT returns from this helper alone, so the caller still goes on to the next mode.
  ASSERT_EQ(GLIMORA_SetEffectMode(handle.get(), mode), GlimoraStatus::kSuccess);
  ASSERT_EQ(GLIMORA_SetParam(handle.get(), &param), GlimoraStatus::kSuccess);
  ASSERT_EQ(GLIMORA_SetMask(handle.get(), &source, &mask, 128), GlimoraStatus::kSuccess);

  TestImage base = Duplicate(source);
  // Starts as a copy of the source, so a call that reports success but writes nothing fails the
  // last check.
  TestImage result = Duplicate(source);
  // Modes 1 to 3 render through ProcessStep and refuse Process; the modes from 20 up do the
  // reverse. One of the two calls below therefore fills the result.
  const bool isTrail = mode <= GLIMORA_EFFECT_SPIRAL_TRAIL;
  EXPECT_EQ(GLIMORA_Process(handle.get(), &source, &mask, &result),
            isTrail ? GlimoraStatus::kNotSupported : GlimoraStatus::kSuccess);
  EXPECT_EQ(handle->effect->ProcessStep(&source, &mask, 0, &base, &result),
            isTrail ? GlimoraStatus::kSuccess : GlimoraStatus::kNotSupported);

  // Far from the mask's border, whose softening would be a change too.
  const auto farPart = [](const ImageDesc& frame) { return LumaOf(frame).Crop({64, 8}, {24, 48}); };
  EXPECT_FALSE(PlanesMatch(farPart(result), farPart(source)));
}

void ExpectEveryCpuModeRenders() {
  const OwnedGlimora handle = GLIMORA_Init();
  ExpectRenders(handle, 1, GlimoraRotateScaleTrailParam{24, 40, 5, 1.02f, 1});
  ExpectRenders(handle, 2, GlimoraShiftTrailParam{30, 4, 1});
  ExpectRenders(handle, 3, GlimoraSpiralTrailParam{24, 40, 5, 0.3f, 1});
  ExpectRenders(handle, 20, GlimoraDirectionalBlurParam{30, 4});
  ExpectRenders(handle, 21, GlimoraSpinParam{24, 40, 10});
}

void ExpectEveryOpenClModeRenders() {
  const OwnedGlimora handle = GLIMORA_Init();
  ExpectRenders(handle, 31, GlimoraSpinParam{24, 40, 10});
  ExpectRenders(handle, 32, GlimoraZoomBlurParam{24, 40, 20});
  ExpectRenders(handle, 41, GlimoraSpinParam{24, 40, 10});
  ExpectRenders(handle, 42, GlimoraZoomParam{24, 40, 20, 1});
  ExpectRenders(handle, 51, GlimoraSpinParam{24, 40, 10});
}

TEST(EveryCpuMode, IsSelectedThroughTheHandleAndRenders) { ExpectEveryCpuModeRenders(); }

// Its strips then run on the caller's thread.
TEST(EveryCpuMode, RendersWhenNoWorkerThreadStarts) {
  // Has to exist before the handle is made, so that it covers the whole life of the effects.
  const Shortage shortage(Resource::kThreads);
  ExpectEveryCpuModeRenders();
  // Without a thread start that was really refused, the run would prove no more than the plain
  // test.
  EXPECT_TRUE(shortage.struck());
}

using EveryOpenClMode = OpenClTest;

TEST_F(EveryOpenClMode, IsSelectedThroughTheHandleAndRenders) { ExpectEveryOpenClModeRenders(); }

TEST_F(EveryOpenClMode, RendersWhenNoWorkerThreadStarts) {
  const Shortage shortage(Resource::kThreads);
  ExpectEveryOpenClModeRenders();
  EXPECT_TRUE(shortage.struck());
}

}  // namespace
}  // namespace luvolens::test
