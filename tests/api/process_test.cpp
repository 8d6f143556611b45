/*
 * Checks which arguments Process refuses on its different roads, and that a refusal leaves the
 * output unwritten. The tests choose a road by process mode and effect mode, then pass images or
 * parameters that are damaged, absent or unlike each other. Refusals are expected from the very
 * first call, without a run of frames before them.
 */
#include <functional>

#include "instance.h"
#include "support/images.h"

namespace luvolens::test {
namespace {

constexpr Size kSize = {32, 24};

TEST(Process, MalformedImagesAreRefusedAtOnceOnEveryRoad) {
  // Each entry breaks one field of a sound NV21 image of 32 by 24. A chroma row holds 16 pairs of
  // bytes, so it needs 32 bytes and a pitch of 31 is one too few.
  const std::function<void(ImageDesc&)> damages[] = {
      [](ImageDesc& image) { image.width = 0; },
      [](ImageDesc& image) { image.height = -24; },
      [](ImageDesc& image) { image.plane[0] = nullptr; },
      [](ImageDesc& image) { image.plane[1] = nullptr; },
      [](ImageDesc& image) { image.pitch[1] = 31; },
      [](ImageDesc& image) { image.pitch[0] = -32; },
      [](ImageDesc& image) { image.pitch[0] = INT32_MAX; },
  };
  const TestImage frame = NoiseImage(kSize, FMT_NV21);
  const TestImage out(kSize, FMT_NV21);
  const std::pair<int, int> roads[] = {{LUVO_PROCESS_ZOOM_ONLY, LUVO_EFFECT_REFOCUS},
                                       {LUVO_PROCESS_EFFECT, LUVO_EFFECT_REFOCUS},
                                       {LUVO_PROCESS_EFFECT, LUVO_EFFECT_SPIN}};
  for (const auto& [processMode, effectMode] : roads) {
    // No camera sizes are set, which the refocus road would report only after a run of frames. A
    // bad argument on the first call shows that the images are checked before that.
    const Instance instance;
    TOV_LUVO_SetProcessMode(instance, processMode);
    TOV_LUVO_SetRefocusEffectMode(instance, effectMode);
    for (const auto& damage : damages) {
      // The zoom road does not use the auxiliary frame, so damage there would not be refused. The
      // output comes second in the array so that a limit of 2 covers exactly the main frame and
      // the output.
      for (int victim = 0; victim < (processMode == LUVO_PROCESS_ZOOM_ONLY ? 2 : 3); ++victim) {
        // Only the descriptors are copied, so damage never carries over to the next round, while
        // the pixels remain those of frame and out.
        ImageDesc images[] = {frame, out, frame};
        damage(images[victim]);
        EXPECT_EQ(instance.Process(images[0], images[2], images[1]), LUVO_BAD_ARGUMENT);
      }
    }
  }
  // All calls shared this one output, so a single look at the end covers every refusal.
  EXPECT_TRUE(IsUnwritten(out));
}

TEST(Process, OnlyTheZoomRoadDoesWithoutTheAuxiliaryFrame) {
  const Instance instance;
  const TestImage frame = NoiseImage(kSize, FMT_NV21);
  // NV12 is laid out like NV21, so it passes as the output for an NV21 frame.
  TestImage out(kSize, FMT_NV12, 8);
  EXPECT_EQ(TOV_LUVO_Process(instance, &frame, nullptr, &out, &instance.param), LUVO_BAD_ARGUMENT);
  TOV_LUVO_SetProcessMode(instance, LUVO_PROCESS_ZOOM_ONLY);
  // The zoom road does without the auxiliary frame but not without the parameters.
  EXPECT_EQ(TOV_LUVO_Process(instance, &frame, nullptr, &out, nullptr), LUVO_BAD_ARGUMENT);
  EXPECT_EQ(TOV_LUVO_Process(instance, &frame, nullptr, &out, &instance.param), LUVO_OK);
  EXPECT_TRUE(ImagesMatch(out, frame));
}

TEST(Process, ZoomRefusesAnUnlikeOutputAndAForeignFormat) {
  const Instance instance;
  TOV_LUVO_SetProcessMode(instance, LUVO_PROCESS_ZOOM_ONLY);
  // One case differs from the frame in height alone, two in the layout of the output. In the last
  // one the output matches, and the format itself is what is refused.
  const struct {
    uint32_t mainFormat;
    uint32_t outFormat;
    Size outSize;
  } cases[] = {{FMT_NV21, FMT_NV21, {32, 22}},
               {FMT_NV21, FMT_YUV420P, kSize},
               {FMT_NV21, FMT_GRAY, kSize},
               {FMT_BGR24, FMT_BGR24, kSize}};
  for (const auto& [mainFormat, outFormat, outSize] : cases) {
    const TestImage frame = NoiseImage(kSize, mainFormat);
    TestImage out(outSize, outFormat);
    EXPECT_EQ(instance.Process(frame, frame, out), LUVO_BAD_ARGUMENT);
    EXPECT_TRUE(IsUnwritten(out));
  }
}

}  // namespace
}  // namespace luvolens::test
