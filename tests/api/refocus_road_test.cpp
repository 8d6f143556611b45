/*
 * Tests the parts that decide what the host hears of a refocus frame, and then the road as a
 * whole. The debounce holds a new status back until it has lasted, and the throttle hides some of
 * the trigger's calls. The last test sends frames that cannot be rendered through the exported
 * functions and expects the same delay, with the plain frame delivered meanwhile.
 */
#include "api/src/refocus_road.h"

#include <optional>
#include <vector>

#include "instance.h"
#include "support/images.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

constexpr Status kDisagree = Status::kCamerasDisagree;

// How many frames of one status it takes until `expected` is reported.
int FramesUntil(StatusDebounce& debounce, Status status, Status expected) {
  // The frame that brings the expected status is counted too, so 13 means that twelve calls
  // answered otherwise. A status that never shows gives 99 and fails the test instead of hanging
  // it.
  int frames = 1;
  while (frames < 99 && debounce.CountEngineFrame(status) != expected) ++frames;
  return frames;
}

TEST(StatusDebounce, AChangeOfKindShowsOnIts13thFrame) {
  StatusDebounce debounce;
  EXPECT_EQ(FramesUntil(debounce, kNoMemory, kNoMemory), 13);
  EXPECT_EQ(FramesUntil(debounce, Status::kFlatScene, Status::kFlatScene), 1);
  // One success is too short to be shown, but it starts the count over. No-memory therefore takes
  // 13 frames again below, whereas the flat scene, coming straight after no-memory, showed on its
  // first frame.
  EXPECT_EQ(debounce.CountEngineFrame(kOk), Status::kFlatScene);
  EXPECT_EQ(FramesUntil(debounce, kNoMemory, kNoMemory), 13);
  EXPECT_EQ(FramesUntil(debounce, kOk, kOk), 13);
}

TEST(StatusDebounce, TheFirstDisagreementInTheProcessCountsAsSuccess) {
  StatusDebounce first;
  StatusDebounce second;
  static_cast<void>(first.CountEngineFrame(kOk));
  // The first disagreement passes for a success and 13 more are needed, so 1 + 13 = 14. The second
  // debounce is another object and yet needs only 13, because this exception is shared across the
  // process.
  EXPECT_EQ(FramesUntil(first, kDisagree, kDisagree), 14);
  static_cast<void>(StatusDebounce().CountFrame(kNotConfigured));  // Does not end the run.
  EXPECT_EQ(FramesUntil(second, kDisagree, kDisagree), 13);
}

TEST(TriggerThrottle, HidesTheFirstOfEachRunAndThe30thAnd60thCall) {
  TriggerThrottle throttle;
  std::vector<int> hidden;
  for (int call = 1; call <= 100; ++call) {
    if (throttle.Pass(call == 10 ? 0 : 1) == 0) hidden.push_back(call);
  }
  // Call 10 is 0 because the trigger itself was clear, and call 11 starts a new run. The 30 and 60
  // count from the very first call, not from the start of the run, and call 90 is not hidden.
  EXPECT_EQ(hidden, (std::vector{1, 10, 11, 30, 60}));
}

// A frame that refocus cannot render, and what the host is told on the 13th in a row.
struct Unrendered {
  const char* name;
  Size size;
  uint32_t format;  // Of the main frame and the output.
  uint32_t layout;  // A format with the layout that they have.
  uint32_t auxFormat;
  bool sizesGiven;
  bool memoryRunsOut;
  int32_t answer;
};

// The result borrows the pixels of the image, which must outlive it.
ImageDesc Relabelled(const ImageDesc& image, uint32_t format) {
  ImageDesc view = image;
  view.format = format;
  return view;
}

TEST(RefocusRoad, AFrameThatIsNotRenderedIsDeliveredAsItCameUnderTheSameAnswers) {
  constexpr Size kSize = {32, 24};
  constexpr uint32_t kNoLayout = 0xD01;
  const Unrendered cases[] = {
      {"NoCameraSizes", kSize, FMT_NV21, FMT_NV21, FMT_NV21, false, false, LUVO_NOT_CONFIGURED},
      {"MainLikeYuv420P", kSize, kFormatYuv420PAlias, FMT_YUV420P, FMT_NV21, true, false,
       LUVO_BAD_ARGUMENT},
      {"MainBgr", kSize, FMT_BGR24, FMT_BGR24, FMT_NV21, true, false, LUVO_BAD_ARGUMENT},
      {"MainWithoutLayout", kSize, kNoLayout, FMT_GRAY, FMT_NV21, true, false, LUVO_BAD_ARGUMENT},
      {"AuxLikeYuv420P", kSize, FMT_NV12, FMT_NV12, kFormatYuv420PAlias, true, false,
       LUVO_BAD_ARGUMENT},
      {"TooNarrow", {8, 24}, FMT_NV21, FMT_NV21, FMT_NV21, true, false, LUVO_NO_MEMORY},
      {"NoMemory", kSize, FMT_NV21, FMT_NV21, FMT_NV21, true, true, LUVO_NO_MEMORY},
  };
  for (const auto& [name, size, format, layout, auxFormat, sizesGiven, memoryRunsOut, answer] :
       cases) {
    SCOPED_TRACE(name);
    const Instance instance;
    // The frame is expected back unzoomed, so a zoom is set to show that it is not applied on this
    // path.
    TOV_LUVO_SetZoomScale(instance, 1.5f);
    const int32_t sizes[] = {size.width, size.height, size.width, size.height};
    if (sizesGiven) TOV_LUVO_SetCameraImageInfo(instance, sizes);
    const TestImage main = NoiseImage(size, layout, /*padding=*/3);
    const ImageDesc mainAsTold = Relabelled(main, format);
    const TestImage aux = NoiseImage(size, auxFormat);

    for (int call = 1; call <= 13; ++call) {
      // A fresh output for each call shows that every frame is delivered, not just the first.
      const TestImage out(size, layout, /*padding=*/1);
      ImageDesc outAsTold = Relabelled(out, format);
      std::optional<Shortage> shortage;
      // The shortage spans the call alone: the images are made before it begins, and it ends
      // before they are compared.
      if (memoryRunsOut) shortage.emplace(Resource::kMemory);
      EXPECT_EQ(TOV_LUVO_Process(instance, &mainAsTold, &aux, &outAsTold, &instance.param),
                call < 13 ? LUVO_OK : answer);
      shortage.reset();
      EXPECT_TRUE(ImagesMatch(out, main)) << "frame " << call;
    }
  }
}

}  // namespace
}  // namespace luvolens::test
