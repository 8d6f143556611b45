#include "stereo/depth_map_estimator/depth_task.h"

#include <algorithm>
#include <cstdlib>

#include "support/images.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

constexpr Size kSize = {97, 75};
constexpr TaskSnapshot kSearch = {.blendWeight = 0.1f, .dmin = -8, .dmax = 23};
constexpr int kStep = 256 / 32;
constexpr Point kOnCard = {48, 37};
constexpr Point kOnWall = {14, 14};
constexpr int kWallDisparity = 2;

// A bright card before a dark wall, both grainy.
void ShowCard(DepthTask& task, int cardDisparity, uint32_t format = FMT_BGR24) {
  const Size size = task.taskSize;
  const auto grain = NoisePlane(size);
  const auto onCard = [&](int x, int y) {
    return std::abs(x - size.width / 2) < size.width / 4 &&
           std::abs(y - size.height / 2) < size.height / 4;
  };
  const bool vertical = task.orientation % 2 == 1;
  const auto seenAt = [&](int x, int y, int cardShift, int wallShift) {
    const Point card = vertical ? Point{x, y + cardShift} : Point{x + cardShift, y};
    const Point wall = vertical ? Point{x, y + wallShift} : Point{x + wallShift, y};
    return onCard(card.x, card.y) ? 160 + Clamped(grain, card.x, card.y) / 4
                                  : 20 + Clamped(grain, wall.x, wall.y) / 4;
  };
  Paint(task.taskGrayL, [&](int x, int y) { return seenAt(x, y, 0, 0); });
  Paint(task.taskGrayR, [&](int x, int y) { return seenAt(x, y, cardDisparity, kWallDisparity); });

  task.guideLeft.format = format;
  if (format == FMT_GRAY) {
    CopyPlane(task.taskGrayL, LumaOf(task.guideLeft));
  } else {
    Paint(ColoursOf(task.guideLeft), [&](int x, int y) {
      return Colour{task.taskGrayL(x, y), task.taskGrayL(x, y), 90};
    });
  }
}

TaskOutcome RunTask(DepthTask& task, const TaskSnapshot& snapshot = kSearch) {
  task.snapshot = snapshot;
  task.taskState = TaskState::kPending;
  KELVANE_DepthMapTask(&task);
  EXPECT_EQ(task.taskState, TaskState::kFinished);
  return task.outcome;
}

float DisparityAt(const DepthTask& task, Point at) {
  const int value = task.taskDisparity(at.x, at.y);
  const bool rises = task.orientation == 1 || task.orientation == 2;
  return kSearch.dmin + static_cast<float>(rises ? value : 255 - value) / kStep;
}

bool IsUntouched(const DepthTask& task) {
  const auto isZero = [](uint8_t value) { return value == 0; };
  return task.firstRun && std::ranges::all_of(task.taskDisparity.span(), isZero) &&
         std::ranges::all_of(task.histDisparity.span(), isZero);
}

TEST(DepthTask, FindsTheCardInEveryOrientationModeAndGuideFormat) {
  struct Case {
    int orientation;
    int mode;
    uint32_t format;
  };
  for (const Case& c : {Case{0, 0, FMT_YUV24}, Case{1, 0, FMT_BGR24}, Case{2, 0, FMT_GRAY},
                        Case{3, 0, FMT_PACKED24}, Case{2, 1, FMT_YUV24}}) {
    SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << ", mode " << c.mode);
    DepthTask task;
    ASSERT_TRUE(KELVANE_AllocateTaskPlanes(task, kSize, c.mode));
    task.orientation = c.orientation;
    ShowCard(task, 10, c.format);

    ASSERT_EQ(RunTask(task), TaskOutcome::kMapMade);
    EXPECT_NEAR(DisparityAt(task, kOnCard), 10, 0.9);
    EXPECT_NEAR(DisparityAt(task, kOnWall), kWallDisparity, 0.9);
    EXPECT_EQ(task.firstRun, c.mode == 1);
  }
}

TEST(DepthTask, BlendsWithItsHistoryUntilThatIsDropped) {
  DepthTask task;
  ASSERT_TRUE(KELVANE_AllocateTaskPlanes(task, kSize, 0));
  ShowCard(task, 6);
  RunTask(task);

  TaskSnapshot halfNew = kSearch;
  halfNew.blendWeight = 0.5f;
  ShowCard(task, 14);
  for (const int expected : {10, 12}) {
    RunTask(task, halfNew);
    EXPECT_NEAR(DisparityAt(task, kOnCard), expected, 0.6);
  }
  task.firstRun = true;
  RunTask(task, halfNew);
  EXPECT_NEAR(DisparityAt(task, kOnCard), 14, 0.6);
}

TEST(DepthTask, MakesNoMapFromAnUnusableRangeOrACoveredLens) {
  DepthTask task;
  ASSERT_TRUE(KELVANE_AllocateTaskPlanes(task, kSize, 0));
  ShowCard(task, 10);
  for (const auto& [dmin, dmax] : {std::pair{0, 7}, {5, -5}, {0, 64}, {INT32_MIN, INT32_MAX}}) {
    EXPECT_EQ(RunTask(task, {.dmin = dmin, .dmax = dmax}), TaskOutcome::kRangeTooNarrow);
  }
  FillPlane(task.taskGrayR, 10);
  EXPECT_EQ(RunTask(task), TaskOutcome::kInconsistent);
  EXPECT_TRUE(IsUntouched(task));
}

TEST(DepthTask, RunsAtTheSmallestSizeAndRefusesWhatItCannotHold) {
  for (const int mode : {0, 1}) {
    DepthTask task;
    EXPECT_FALSE(KELVANE_AllocateTaskPlanes(task, {400, kMinTaskSide - 1}, mode));
    EXPECT_FALSE(KELVANE_AllocateTaskPlanes(task, {16000, 10}, mode));
    ASSERT_TRUE(KELVANE_AllocateTaskPlanes(task, {kMinTaskSide, kMinTaskSide}, mode));
    for (task.orientation = 0; task.orientation < 2; ++task.orientation) {
      EXPECT_EQ(RunTask(task, {.dmin = 0, .dmax = kMinLevels - 1}), TaskOutcome::kMapMade);
      EXPECT_EQ(RunTask(task, {.dmin = 0, .dmax = kMaxLevels - 1}), TaskOutcome::kMapMade);
    }
  }
}

TEST(DepthTask, ShortOfMemoryGivesASoundMapOrSaysThatThereIsNone) {
  ForEachShortage(Resource::kMemory, [](Shortage& shortage) {
    DepthTask task;
    if (!KELVANE_AllocateTaskPlanes(task, {48, 40}, 0)) return;
    ShowCard(task, 5);

    if (RunTask(task) == TaskOutcome::kMapMade) {
      EXPECT_NEAR(DisparityAt(task, {24, 20}), 5, 1);
    } else {
      EXPECT_EQ(task.outcome, TaskOutcome::kOutOfMemory);
      EXPECT_TRUE(shortage.struck() && IsUntouched(task));
    }
  });
}

}  // namespace
}  // namespace luvolens::test
