// The light-spot road where the OpenCL loader finds no driver: ctest points it at an empty folder,
// and under emulation there is none for the guest's processor anyway.
#include <cstdlib>
#include <vector>

#include <CL/cl.h>

#include "instance.h"
#include "support/images.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

// The library's search for a device begins with the list of platforms, and nothing else asks for
// it.
int platformQueries = 0;

struct Step {
  int32_t effectMode;
  int32_t answer;
};

TEST(LightSpotRoad, WithoutADeviceDeliversThePlainFrameAndSearchesOnlyOnce) {
  ASSERT_NE(std::getenv("OCL_ICD_VENDORS"), nullptr) << "ctest hides the drivers of this machine.";
  // The effect chosen first finds no device, and is not built: the handle has none to run. It keeps
  // what the search left, so the next effect is built, but without a context for its kernel.
  const std::vector<Step> runs[] = {
      {{LUVO_EFFECT_SPIN, LUVO_NO_DATA},
       {LUVO_EFFECT_SPIN, LUVO_NO_DATA},
       {LUVO_EFFECT_ZOOM, CL_INVALID_CONTEXT},
       {LUVO_EFFECT_ZOOM, CL_INVALID_CONTEXT},
       {LUVO_EFFECT_SPIN, CL_INVALID_CONTEXT}},
      {{LUVO_EFFECT_ZOOM, LUVO_NO_DATA},
       {LUVO_EFFECT_ZOOM, LUVO_NO_DATA},
       {LUVO_EFFECT_SPIN, CL_INVALID_CONTEXT}},
  };
  const TestImage frame = NoiseImage({64, 48}, FMT_NV21, /*padding=*/3);
  for (const std::vector<Step>& run : runs) {
    const Instance instance;
    TOV_LUVO_SetRefocusEffectIntensity(instance, 70);
    const int queriesBefore = platformQueries;
    int32_t previousMode = -1;
    for (const auto& [effectMode, answer] : run) {
      SCOPED_TRACE(testing::Message() << "effect mode " << effectMode << " after " << previousMode);
      TOV_LUVO_SetRefocusEffectMode(instance, effectMode);
      TestImage out(SizeOf(frame), FMT_NV21);
      const int64_t allocationsBefore = AllocationCount();
      EXPECT_EQ(instance.Process(frame, frame, out), answer);
      // Nothing is tried again: a frame like the one before takes no memory.
      if (effectMode == previousMode) {
        EXPECT_EQ(AllocationCount(), allocationsBefore);
      }
      EXPECT_TRUE(ImagesMatch(out, frame));
      previousMode = effectMode;
    }
    EXPECT_EQ(platformQueries - queriesBefore, 1);
  }
}

}  // namespace
}  // namespace luvolens::test

extern "C" cl_int __real_clGetPlatformIDs(cl_uint count, cl_platform_id* platforms,
                                          cl_uint* available);

extern "C" cl_int __wrap_clGetPlatformIDs(cl_uint count, cl_platform_id* platforms,
                                          cl_uint* available) {
  ++luvolens::test::platformQueries;
  return __real_clGetPlatformIDs(count, platforms, available);
}
