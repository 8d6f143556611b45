/*
 * Runs the library with the spin effect idle and checks what the caller gets back: the frame as it
 * came, a status and the focus states of faces. The fixture selects the effect and offers an
 * evenly dark auxiliary image, with which a test makes the two cameras disagree. The status
 * depends on the frames shown before, so the order of the Process calls within a test matters.
 */
#include "instance.h"
#include "support/images.h"

namespace luvolens::test {
namespace {

// The spin effect at intensity 0, which needs no OpenCL device.
class IdleSpin : public testing::Test {
 protected:
  IdleSpin() {
    TOV_LUVO_SetRefocusEffectMode(instance, LUVO_EFFECT_SPIN);
    FillPlane(LumaOf(covered), 10);
  }

  Instance instance;
  const TestImage frame = NoiseImage({64, 48}, FMT_NV21, 3);
  const TestImage covered{{16, 12}, FMT_GRAY, 200};
  TestImage out{{64, 48}, FMT_NV21};
};

TEST_F(IdleSpin, DeliversTheFrameUnzoomed) {
  TOV_LUVO_SetZoomScale(instance, 1.5f);
  EXPECT_EQ(instance.Process(frame, frame, out), LUVO_OK);
  EXPECT_TRUE(ImagesMatch(out, frame));
}

TEST_F(IdleSpin, AVerdictOnTheCamerasHoldsForThreeFrames) {
  EXPECT_EQ(instance.Process(frame, covered, out), LUVO_STATUS_CAMERAS_DISAGREE);
  EXPECT_TRUE(ImagesMatch(out, frame));
  EXPECT_EQ(instance.Process(frame, frame, out), LUVO_STATUS_CAMERAS_DISAGREE);
  EXPECT_EQ(instance.Process(frame, frame, out), LUVO_STATUS_CAMERAS_DISAGREE);
  EXPECT_EQ(instance.Process(frame, frame, out), LUVO_OK);
  // The cameras disagree here too, yet the answer is OK: the end of one verdict does not lead
  // straight to the next.
  EXPECT_EQ(instance.Process(frame, covered, out), LUVO_OK);
}

TEST_F(IdleSpin, ARefocusFrameEndsTheVerdict) {
  EXPECT_EQ(instance.Process(frame, covered, out), LUVO_STATUS_CAMERAS_DISAGREE);
  TOV_LUVO_SetRefocusEffectMode(instance, LUVO_EFFECT_REFOCUS);
  // Without this frame the next one would be the second of the three and would still report the
  // disagreement.
  instance.Process(frame, frame, out);
  TOV_LUVO_SetRefocusEffectMode(instance, LUVO_EFFECT_SPIN);
  EXPECT_EQ(instance.Process(frame, frame, out), LUVO_OK);
}

TEST_F(IdleSpin, RefusesFramesThatAreNotTwoPlane) {
  for (const uint32_t format : {FMT_YUV420P, FMT_GRAY}) {
    TestImage foreignOut({64, 48}, format);
    // The dark auxiliary frame would make the cameras disagree, so this also shows that the format
    // is refused first.
    EXPECT_EQ(instance.Process(NoiseImage({64, 48}, format), covered, foreignOut),
              LUVO_UNSUPPORTED);
    EXPECT_TRUE(IsUnwritten(foreignOut));
  }
}

TEST_F(IdleSpin, ReportsTheFacesInFocus) {
  const int32_t rects[] = {0, 0, 20, 20, 30, 0, 40, 10, 40, 20, 60, 40};
  const int32_t codes[] = {1, 1, 1};
  instance.param = {0, 0, 0, 0, rects, codes, 3};
  instance.Process(frame, frame, out);

  std::array<int32_t, 17> states;
  ASSERT_EQ(TOV_LUVO_GetFaceFocusStates(instance, states.data()), LUVO_OK);
  // The two faces of 20 by 20 pixels are in focus and the one of 10 by 10 is not. The last entry
  // counts those in focus, here 1 + 1 = 2.
  EXPECT_EQ(states, (std::array{1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}));
}

}  // namespace
}  // namespace luvolens::test
