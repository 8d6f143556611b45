/*
 * Compares the frames the library delivers with what the effect makes when called directly, pixel
 * for pixel. Rendered drives an effect handle of its own to get the expected image, and the tests
 * send the same frame through an Instance. They cover zoom, a choice of faces, and shortages, in
 * which the plain frame must arrive instead.
 */
#include <vector>

#include "effects/glimora.h"
#include "instance.h"
#include "support/images.h"
#include "support/opencl.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

constexpr Size kSize = {128, 97};

void Choose(const Instance& instance, int32_t mode) {
  TOV_LUVO_SetRefocusEffectMode(instance, mode);
  TOV_LUVO_SetRefocusEffectIntensity(instance, 70);
}

// What the effect itself makes of a frame at intensity 70.
TestImage Rendered(int32_t mode, const ImageDesc& frame, Point centre,
                   const std::vector<FaceRect>& faces = {}) {
  const OwnedGlimora handle = GLIMORA_Init();
  // The strengths 1.323 and 76 are what intensity 70 yields, so they must change together with the
  // intensity in Choose.
  const GlimoraSpinParam spin = {centre.x, centre.y, 1.323f};
  const GlimoraZoomParam zoom = {centre.x, centre.y, 76, 1};
  const bool spins = mode == LUVO_EFFECT_SPIN;
  TestImage result(kSize, FMT_NV21);
  EXPECT_EQ(GLIMORA_SetEffectMode(handle.get(),
                                  spins ? GLIMORA_EFFECT_SPIN_FILTER : GLIMORA_EFFECT_ZOOM_FILTER),
            GlimoraStatus::kSuccess);
  EXPECT_EQ(GLIMORA_SetFaces(handle.get(), faces.data(), std::ssize(faces)),
            GlimoraStatus::kSuccess);
  EXPECT_EQ(GLIMORA_SetParam(handle.get(), spins ? static_cast<const void*>(&spin) : &zoom),
            GlimoraStatus::kSuccess);
  EXPECT_EQ(GLIMORA_SetMask(handle.get(), &frame, nullptr, 0), GlimoraStatus::kSuccess);
  EXPECT_EQ(GLIMORA_Process(handle.get(), &frame, nullptr, &result), GlimoraStatus::kSuccess);
  // An effect that changed nothing would let the comparisons pass without proving anything.
  EXPECT_FALSE(ImagesMatch(result, frame));
  return result;
}

class LightSpotBridges : public OpenClTest {
 protected:
  const TestImage frame = NoiseImage(kSize, FMT_NV21, 3);
  TestImage out{kSize, FMT_NV21};
};

TEST_F(LightSpotBridges, RenderTheZoomedFrameInPlaceAsTheModeChanges) {
  Instance instance;
  TOV_LUVO_SetZoomScale(instance, 1.25f);
  TOV_LUVO_SetProcessMode(instance, LUVO_PROCESS_ZOOM_ONLY);
  // The zoom-only mode supplies the zoomed frame, which is then the input for the expected effect.
  TestImage zoomed(kSize, FMT_NV21);
  ASSERT_EQ(instance.Process(frame, frame, zoomed), LUVO_OK);
  TOV_LUVO_SetProcessMode(instance, LUVO_PROCESS_EFFECT);

  for (const int32_t mode : {LUVO_EFFECT_SPIN, LUVO_EFFECT_ZOOM, LUVO_EFFECT_SPIN}) {
    Choose(instance, mode);
    // The frame is rendered in place, so it must be restored before each mode, or the second
    // effect would work on the result of the first.
    ImageDesc_CopyFrameRows(frame, out);
    EXPECT_EQ(instance.Process(out, frame, out), LUVO_OK);
    EXPECT_TRUE(ImagesMatch(out, Rendered(mode, zoomed, {-1, -1})));
  }
}

TEST_F(LightSpotBridges, CentreOnTheFacesInFocusAmongTheFirstTen) {
  std::vector<Rect> rects(11, {120, 0, 122, 2});  // Too small to be in focus.
  rects[1] = {10, 10, 30, 30};
  rects[9] = {50, 20, 70, 41};
  // Large enough to be in focus, but the eleventh, so it must not move the centre.
  rects[10] = {100, 70, 120, 90};
  const std::vector<int32_t> codes(rects.size(), 2);
  Instance instance;
  instance.param = {5, 5, 0, 0, &rects[0].left, codes.data(), 11};
  Choose(instance, LUVO_EFFECT_ZOOM);
  EXPECT_EQ(instance.Process(frame, frame, out), LUVO_OK);
  // The centre is midway between those of the two faces, (20, 20) and (60, 30.5), with the
  // fraction cut off. The focus point (5, 5) plays no part.
  EXPECT_TRUE(ImagesMatch(out, Rendered(LUVO_EFFECT_ZOOM, frame, {40, 25},
                                        {{2, 10, 10, 30, 30}, {2, 50, 20, 70, 41}})));
}

TEST_F(LightSpotBridges, DeliverThePlainFrameInAShortageAndRecover) {
  // With a single face the effect centres on the focus point, not on the middle of the face, (10,
  // 10).
  const TestImage expected = Rendered(LUVO_EFFECT_SPIN, frame, {5, 5}, {{1, 0, 0, 20, 20}});
  const int32_t rect[] = {0, 0, 20, 20};
  const int32_t code = 1;
  for (const Resource resource : {Resource::kMemory, Resource::kThreads}) {
    bool struck = true;
    // The shortage sets in one request later on each pass, until a frame gets through without
    // meeting it.
    for (int request = 1; struck; ++request) {
      Instance instance;
      instance.param = {5, 5, 0, 0, rect, &code, 1};
      Choose(instance, LUVO_EFFECT_SPIN);

      // Begins after the instance is set up, so only the processing of the frame meets it.
      Shortage shortage(resource, request);
      const int32_t result = instance.Process(frame, frame, out);
      struck = shortage.struck();
      shortage.End();
      const bool failed = struck && resource == Resource::kMemory;  // Threads only share work out.
      EXPECT_EQ(result, failed ? LUVO_NO_MEMORY : LUVO_OK) << request;
      EXPECT_TRUE(ImagesMatch(out, failed ? frame : expected)) << request;

      // The same instance must render correctly once the shortage is over, with nothing left
      // behind by the failure.
      EXPECT_EQ(instance.Process(frame, frame, out), LUVO_OK) << request;
      EXPECT_TRUE(ImagesMatch(out, expected)) << request;
    }
  }
}

TEST_F(LightSpotBridges, DeliverThePlainFrameWhenThereIsNoRoomToZoomIt) {
  const Instance instance;
  Choose(instance, LUVO_EFFECT_ZOOM);
  TOV_LUVO_SetZoomScale(instance, 1.25f);
  // Only the first request fails. The output must then be the frame without zoom and without
  // effect, although later requests would succeed.
  const Shortage shortage(Resource::kMemory, 1, Outage::kOneRequest);
  EXPECT_EQ(instance.Process(frame, frame, out), LUVO_NO_MEMORY);
  EXPECT_TRUE(ImagesMatch(out, frame));
}

}  // namespace
}  // namespace luvolens::test
