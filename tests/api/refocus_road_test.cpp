#include "api/src/refocus_road.h"

#include <vector>

#include "instance.h"
#include "support/images.h"

namespace luvolens::test {
namespace {

constexpr Status kDisagree = Status::kCamerasDisagree;

// How many frames of one status it takes until `expected` is reported.
int FramesUntil(StatusDebounce& debounce, Status status, Status expected) {
  int frames = 1;
  while (frames < 99 && debounce.CountEngineFrame(status) != expected) ++frames;
  return frames;
}

TEST(StatusDebounce, AChangeOfKindShowsOnIts13thFrame) {
  StatusDebounce debounce;
  EXPECT_EQ(FramesUntil(debounce, kNoMemory, kNoMemory), 13);
  EXPECT_EQ(FramesUntil(debounce, Status::kFlatScene, Status::kFlatScene), 1);
  EXPECT_EQ(debounce.CountEngineFrame(kOk), Status::kFlatScene);
  EXPECT_EQ(FramesUntil(debounce, kNoMemory, kNoMemory), 13);
  EXPECT_EQ(FramesUntil(debounce, kOk, kOk), 13);
}

TEST(StatusDebounce, TheFirstDisagreementInTheProcessCountsAsSuccess) {
  StatusDebounce first;
  StatusDebounce second;
  static_cast<void>(first.CountEngineFrame(kOk));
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
  EXPECT_EQ(hidden, (std::vector{1, 10, 11, 30, 60}));
}

TEST(RefocusRoad, WithoutCameraSizesWritesNothingAndSaysSoLate) {
  const Instance instance;
  const TestImage frame = NoiseImage({32, 24}, FMT_NV21);
  TestImage out({32, 24}, FMT_NV21);
  for (int call = 1; call <= 13; ++call) {
    EXPECT_EQ(instance.Process(frame, frame, out), call < 13 ? LUVO_OK : LUVO_NOT_CONFIGURED);
  }
  EXPECT_TRUE(IsUnwritten(out));
}

}  // namespace
}  // namespace luvolens::test
