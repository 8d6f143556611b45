/*
 * Runs the whole depth task on painted stereo pairs, a card before a wall, and checks the map it
 * leaves. ShowCard fills both views and the guide, RunTask sets the snapshot and makes one run,
 * and DisparityAt turns a map value back into a disparity. One test repeats the task's stages by
 * plain rules and wants the same map; the others check known disparities, refusals and the use of
 * memory. Planes must be allocated before they are painted, and a task can carry history from run
 * to run, so the order of runs matters.
 */
#include "stereo/depth_map_estimator/depth_task.h"

#include <algorithm>
#include <cstdlib>

#include "plain_matching.h"
#include "plain_refinement.h"
#include "stereo/depth_map_estimator/src/temporal_filter.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

constexpr Size kSize = {97, 75};
constexpr TaskSnapshot kSearch = {.blendWeight = 0.1f, .dmin = -8, .dmax = 23};
// Map values per disparity: kSearch spans the 32 disparities from -8 to 23. DisparityAt relies on
// both constants.
constexpr int kStep = 256 / 32;
constexpr Point kOnCard = {48, 37};
// In a view of kSize the unmoved card covers columns 25 to 71 and rows 20 to 54, so this point is
// well clear of it.
constexpr Point kOnWall = {14, 14};
constexpr int kWallDisparity = 2;

// A bright card before a dark wall, both grainy; the card is moved by `cardMove`. A post, far
// behind the wall, may stand at its left.
void ShowCard(DepthTask& task, int cardDisparity, uint32_t format = FMT_BGR24, Point cardMove = {},
              bool withPost = false) {
  constexpr int kPostDisparity = -4;
  const Size size = task.taskSize;
  const auto grain = NoisePlane(size);
  const auto onCard = [&](int x, int y) {
    return std::abs(x - cardMove.x - size.width / 2) < size.width / 4 &&
           std::abs(y - cardMove.y - size.height / 2) < size.height / 4;
  };
  const bool vertical = task.orientation % 2 == 1;
  // The colour of one view at a pixel. A surface with shift s shows at x what the unshifted view
  // has at x + s, so its grain moves with it and can be matched. The nearest surface is tried
  // first: card, post, then wall.
  const auto seenAt = [&](int x, int y, int cardShift, int wallShift) {
    const auto moved = [&](int shift) {
      return vertical ? Point{x, y + shift} : Point{x + shift, y};
    };
    const Point card = moved(cardShift);
    // A card shift of 0 marks the left view, where the post stands still too; callers therefore
    // give the card a disparity other than 0.
    const Point post = moved(cardShift == 0 ? 0 : kPostDisparity);
    const Point wall = moved(wallShift);
    // The grain adds 0 to 63, which keeps the card (160 to 223) far brighter than the wall (20 to
    // 83).
    if (onCard(card.x, card.y)) return 160 + Clamped(grain, card.x, card.y) / 4;
    if (withPost && post.x >= 4 && post.x < 8) return 100 + Clamped(grain, post.x, post.y) / 4;
    return 20 + Clamped(grain, wall.x, wall.y) / 4;
  };
  Paint(task.taskGrayL, [&](int x, int y) { return seenAt(x, y, 0, 0); });
  Paint(task.taskGrayR, [&](int x, int y) { return seenAt(x, y, cardDisparity, kWallDisparity); });

  // Only the tag changes, not the allocated planes. GuideColours later reads the guide by this
  // same tag.
  task.guideLeft.format = format;
  if (format == FMT_GRAY) {
    CopyPlane(task.taskGrayL, LumaOf(task.guideLeft));
  } else {
    // Two channels follow the left view, so the guide has its edges where the left view has them.
    Paint(ColoursOf(task.guideLeft), [&](int x, int y) {
      return Colour{task.taskGrayL(x, y), task.taskGrayL(x, y), 90};
    });
  }
}

// Overwrites the task's snapshot, so a test that wants other settings has to pass them here. A
// refused run must reach kFinished as well; only the outcome tells it from a map.
TaskOutcome RunTask(DepthTask& task, const TaskSnapshot& snapshot = kSearch) {
  task.snapshot = snapshot;
  task.taskState = TaskState::kPending;
  KELVANE_DepthMapTask(&task);
  EXPECT_EQ(task.taskState, TaskState::kFinished);
  return task.outcome;
}

// Valid only for runs with the dmin and the 32 levels of kSearch. Disparity 10 is stored as (10 +
// 8) * 8 = 144 where values rise with disparity, and as 255 - 144 = 111 in orientations 0 and 3.
float DisparityAt(const DepthTask& task, Point at) {
  const int value = task.taskDisparity(at.x, at.y);
  const bool rises = task.orientation == 1 || task.orientation == 2;
  return kSearch.dmin + static_cast<float>(rises ? value : 255 - value) / kStep;
}

// Holds for a task that has been allocated but has not yet made a map, and must still hold after a
// run that failed.
bool IsUntouched(const DepthTask& task) {
  const auto isZero = [](uint8_t value) { return value == 0; };
  return task.firstRun && std::ranges::all_of(task.taskDisparity.span(), isZero) &&
         std::ranges::all_of(task.histDisparity.span(), isZero);
}

// What the task remembers between runs, on the coarse grid.
struct PlainHistory {
  TestPlane<> map{Size{}};
  TestPlane<Colour> colours{Size{}};
  // The counterpart of the task's firstRun.
  bool empty = true;
};

// A view of the same memory, which must not outlive the colours. The width triples while the pitch
// stays.
ConstPlane<uint8_t> BytesOf(ConstPlane<Colour> colours) {
  return {colours.data()->data(), {3 * colours.width(), colours.height()}, colours.pitch()};
}

// Gray is repeated in three channels, so the colour stages of the plain rule serve a gray guide
// too.
TestPlane<Colour> GuideColours(const DepthTask& task) {
  if (task.guideLeft.format != FMT_GRAY)
    return PlaneFrom<Colour>(task.taskSize, ColoursOf(task.guideLeft));
  const ConstPlane<uint8_t> gray = LumaOf(task.guideLeft);
  return PlaneFrom<Colour>(task.taskSize, [&](int x, int y) {
    return Colour{gray(x, y), gray(x, y), gray(x, y)};
  });
}

// Rows and columns beyond the last whole block repeat the last coarse ones.
template <typename T = uint8_t, typename Convert>
TestPlane<T> PlainEnlarge(ConstPlane<uint8_t> coarse, Size size, int factor, Convert convert) {
  return PlaneFrom<T>(size, [&](int x, int y) {
    // With a factor of 2, a width of 37 has 18 coarse columns: column 36 would ask for coarse
    // column 18, gets 17, and is reported to convert as lying outside the whole blocks.
    return convert(
        coarse(std::min(x / factor, coarse.width() - 1), std::min(y / factor, coarse.height() - 1)),
        x < coarse.width() * factor && y < coarse.height() * factor);
  });
}

// Blends the coarse map with the history around where its pixels were before the motion.
void PlainRecall(const DepthTask& task, ConstPlane<Colour> colours, TestPlane<>& map,
                 PlainHistory& history) {
  // The first map is blended with a copy of itself, so the first run takes the same path as later
  // ones.
  if (history.empty) {
    history = {PaddedCopy(map), PlaneFrom<Colour>(colours.size(), colours), false};
  }
  const int factor = task.coarseFactorX;
  const TaskSnapshot& snapshot = task.snapshot;
  // The motion is in full-size pixels and is cut towards zero on the coarse grid: with a factor of
  // 2, -2.5 becomes -1 and 4.2 becomes 2.
  const Point shift = {static_cast<int>(snapshot.motionX / factor),
                       static_cast<int>(snapshot.motionY / factor)};
  // Has to come before Temporal_Filter, which overwrites the map.
  TestPlane<> blended =
      PlainBlend(map, colours, history.map, history.colours, shift, snapshot.blendWeight);
  if (kDivisionTolerance > 0) {
    // Where the division is an estimate, the run goes on from the filter's own result.
    Temporal_Filter(map, colours, history.map, history.colours, snapshot.motionX / factor,
                    snapshot.motionY / factor, snapshot.blendWeight);
    EXPECT_TRUE(PlanesMatch(map, blended, kDivisionTolerance));
    blended = PaddedCopy(map);
  }
  map = PaddedCopy(blended);
  // The history keeps the blended coarse map, before the enlarging and smoothing that follow, so
  // that smoothing does not build up from run to run.
  history = {PaddedCopy(blended), PlaneFrom<Colour>(colours.size(), colours), false};
}

// The task's rule, stage by stage, each stage by its own plain rule.
TestPlane<> PlainDepthMap(const DepthTask& task, PlainHistory& history) {
  const int factor = task.coarseFactorX;
  const Size size = task.taskSize;
  const Size coarse = size / factor;
  const TaskSnapshot& snapshot = task.snapshot;
  const int levels = static_cast<int>(snapshot.levels());
  const bool inverted = task.orientation == 0 || task.orientation == 3;

  const TestPlane<Colour> guide = GuideColours(task);
  const TestPlane<> gray = PlainDownScale(task.taskGrayL, coarse, factor, 1);
  const TestPlane<> shrunk =
      PlainDownScale(BytesOf(guide), {3 * coarse.width, coarse.height}, factor, 3);
  const TestPlane<Colour> colours = PlaneFrom<Colour>(coarse, [&](int x, int y) {
    return Colour{shrunk(3 * x, y), shrunk(3 * x + 1, y), shrunk(3 * x + 2, y)};
  });

  // The descriptors are made at full size although costs are taken only at multiples of the
  // factor, so the search still moves by single full-size pixels.
  const TestPlane<uint32_t> left = PlainCensus(task.taskGrayL);
  const TestPlane<uint32_t> right = PlainCensus(task.taskGrayR);
  const CostVolume costs = VolumeFrom(coarse, levels, [&](int x, int y, int k) {
    // The outer rows cost 0 at each level and so favour none by themselves.
    if (y == 0 || y == coarse.height - 1) return 0;
    // Slice 0 belongs to dmax, and the disparity falls as k grows. Odd orientations search along
    // columns.
    return PlainCost(left, right, {x * factor, y * factor}, snapshot.dmax - k,
                     task.orientation % 2 == 1);
  });
  const CostVolume means = VolumeFrom(coarse, levels, [&](int x, int y, int k) {
    return PlainMean(costs, colours, {x, y}, k, 501 / factor, task.mode == 1);
  });
  const PlainMatch match = PlainSemiGlobalMatch(means, gray);

  TestPlane<> map = PlaneFrom(coarse, [&](int x, int y) {
    // The step is a whole number: 17 levels give 256 / 17 = 15, so the highest value is 16 * 15 =
    // 240 rather than 255.
    const int value = match.levels(x, y) * (256 / levels);
    return inverted ? 255 - value : value;
  });
  // The first and last rows lie outside the filtered range and keep the values of the map passed
  // last.
  map = PlainMedian(map, 3, {1, coarse.height - 1}, map);
  PlainSegmentRefine(gray, map, match.confidence, levels, inverted);
  // Mode 1 has no history, so its runs do not depend on one another.
  if (task.mode == 0) PlainRecall(task, colours, map, history);

  TestPlane<> full = PlainEnlarge(map, size, factor, [](uint8_t value, bool) { return value; });
  // Confidence runs from 16 / 256 = 0.0625 to a cap of 0.95, which is reached from c = 228. Pixels
  // beyond the whole blocks get the lowest value, since their disparity is only borrowed from a
  // neighbour.
  const auto confidence = PlainEnlarge<float>(
      match.confidence, size, factor,
      [](uint8_t c, bool matched) { return std::min((matched ? c + 16 : 16) / 256.0f, 0.95f); });
  PlainSolve(guide, full, confidence);  // The smoothing follows whether it converged or not.
  full = PlainMedian(full, 3, {1, size.height - 1}, full);
  full = task.guideLeft.format == FMT_GRAY ? PlainGraySmooth(LumaOf(task.guideLeft), full)
                                           : PlainColourSmooth(guide, full);
  // The stretch is 12 in mode 0 and 2 in mode 1, so mode 1 smooths more across steps in the map.
  return PlainDomainTransform(full, task.mode == 0 ? 60 / 5 : 60 / 30, {93, 46});
}

TEST(DepthTask, EqualsItsStagesRunByTheirPlainRules) {
  struct Case {
    int orientation;
    int mode;
    uint32_t format;
  };
  struct Run {
    TaskSnapshot snapshot;
    int cardDisparity;
  };
  // The card moves as the snapshot says, and comes nearer.
  // The post lies beyond the levels that the segment refinement believes; the wall and the card
  // within them.
  const Run runs[] = {
      {{.blendWeight = 0.1f, .dmin = -6, .dmax = 10}, 4},
      {{.blendWeight = 0.5f, .dmin = -6, .dmax = 10, .motionX = 3, .motionY = -1}, 6},
      {{.blendWeight = 0.2f, .dmin = -6, .dmax = 10, .motionX = -2.5f, .motionY = 4.2f}, 5},
      {{.blendWeight = 0.9f, .dmin = -7, .dmax = 14, .motionX = 5}, 7}};
  for (const Case& c : {Case{0, 0, FMT_YUV24}, Case{1, 0, FMT_BGR24}, Case{2, 0, FMT_GRAY},
                        Case{3, 0, FMT_PACKED24}, Case{0, 1, FMT_BGR24}, Case{1, 1, FMT_GRAY},
                        Case{2, 1, FMT_YUV24}, Case{3, 1, FMT_PACKED24}}) {
    // Odd sizes that leave a row and a column beyond the coarse grid, or two.
    DepthTask task;
    ASSERT_TRUE(
        KELVANE_AllocateTaskPlanes(task, c.mode == 0 ? Size{37, 23} : Size{55, 35}, c.mode));
    task.orientation = c.orientation;
    // Starts empty for each case, like the newly allocated task.
    PlainHistory history;
    Point cardAt = {};
    for (int i = 0; const Run& run : runs) {
      SCOPED_TRACE(testing::Message()
                   << "orientation " << c.orientation << ", mode " << c.mode << ", run " << i++);
      // Motions add up in whole pixels, as the card is painted on whole pixels: it stands at (0,
      // 0), (3, -1), (1, 3) and then (6, 3).
      cardAt = {cardAt.x + static_cast<int>(run.snapshot.motionX),
                cardAt.y + static_cast<int>(run.snapshot.motionY)};
      ShowCard(task, run.cardDisparity, c.format, cardAt, true);
      // PlainDepthMap reads the snapshot from the task, so it has to be there before RunTask sets
      // it.
      task.snapshot = run.snapshot;
      // Called exactly once for each run, because it also moves the plain history on by one run.
      const TestPlane<> expected = PlainDepthMap(task, history);

      ASSERT_EQ(RunTask(task, run.snapshot), TaskOutcome::kMapMade);
      EXPECT_TRUE(PlanesMatch(task.taskDisparity, expected));
      EXPECT_EQ(task.firstRun, c.mode == 1);
      if (c.mode == 0) {
        // Compared as well as the map, since a wrong history would show only in the next run.
        EXPECT_TRUE(PlanesMatch(task.histDisparity, history.map));
        EXPECT_TRUE(PlanesMatch(BytesOf(task.histColour), BytesOf(history.colours)));
      }
    }
  }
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
    // The tolerance is below one disparity, so a match at a neighbouring level fails.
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
  // Half of the new 14 and half of the history: (6 + 14) / 2 = 10, then (10 + 14) / 2 = 12. The
  // second value shows that the blended map is what was remembered.
  for (const int expected : {10, 12}) {
    RunTask(task, halfNew);
    EXPECT_NEAR(DisparityAt(task, kOnCard), expected, 0.6);
  }
  // Drops the history, so the new disparity comes through whole despite the weight of 0.5.
  task.firstRun = true;
  RunTask(task, halfNew);
  EXPECT_NEAR(DisparityAt(task, kOnCard), 14, 0.6);
}

TEST(DepthTask, MakesNoMapFromAnUnusableRangeOrACoveredLens) {
  DepthTask task;
  ASSERT_TRUE(KELVANE_AllocateTaskPlanes(task, kSize, 0));
  ShowCard(task, 10);
  // In turn 8 levels, a reversed range, 65 levels, and a span of 2^32 levels, which 32 bits would
  // wrap to 0.
  for (const auto& [dmin, dmax] : {std::pair{0, 7}, {5, -5}, {0, 64}, {INT32_MIN, INT32_MAX}}) {
    EXPECT_EQ(RunTask(task, {.dmin = dmin, .dmax = dmax}), TaskOutcome::kLevelsOutOfRange);
  }
  // A flat right view stands for the covered lens, while the left still shows the card.
  FillPlane(task.taskGrayR, 10);
  {
    const Shortage shortage(Resource::kMemory);  // Without its memory a run says nothing at all.
    EXPECT_EQ(RunTask(task), TaskOutcome::kOutOfMemory);
  }
  EXPECT_EQ(RunTask(task), TaskOutcome::kInconsistent);
  // Covers the refused runs above together: none may end the first run or write to a map.
  EXPECT_TRUE(IsUntouched(task));
}

// A lens counts as covered once its view deviates by no more than 19 levels from its mean.
TEST(DepthTask, CallsALensCoveredOnlyOnceItsViewIsFlatEnough) {
  DepthTask task;
  ASSERT_TRUE(KELVANE_AllocateTaskPlanes(task, {40, 30}, 0));
  const auto checkers = [](int low, int high) {
    return [=](int x, int y) { return (x + y) % 2 == 0 ? low : high; };
  };
  // The left view deviates by 33 from its mean of 120, so the right view alone decides.
  Paint(task.taskGrayL, checkers(87, 153));
  // Both right views have a mean of 100. This one deviates by 20, just too much to count as
  // covered; the next deviates by 19.
  Paint(task.taskGrayR, checkers(80, 120));
  EXPECT_EQ(RunTask(task), TaskOutcome::kMapMade);
  Paint(task.taskGrayR, checkers(81, 119));
  EXPECT_EQ(RunTask(task), TaskOutcome::kInconsistent);
}

TEST(DepthTask, RunsAtTheSmallestSizeAndRefusesWhatItCannotHold) {
  for (const int mode : {0, 1}) {
    DepthTask task;
    EXPECT_FALSE(KELVANE_AllocateTaskPlanes(task, {400, kMinTaskSide - 1}, mode));
    EXPECT_FALSE(KELVANE_AllocateTaskPlanes(task, {16000, 10}, mode));
    ASSERT_TRUE(KELVANE_AllocateTaskPlanes(task, {kMinTaskSide, kMinTaskSide}, mode));
    // The task's own field is the loop variable: 0 searches along rows, 1 along columns. No view
    // is painted, and a map is due all the same.
    for (task.orientation = 0; task.orientation < 2; ++task.orientation) {
      EXPECT_EQ(RunTask(task, {.dmin = 0, .dmax = kMinLevels - 1}), TaskOutcome::kMapMade);
      EXPECT_EQ(RunTask(task, {.dmin = 0, .dmax = kMaxLevels - 1}), TaskOutcome::kMapMade);
    }
  }
}

TEST(DepthTask, KeepsItsWorkingMemoryWithoutCarryingAnythingOver) {
  DepthTask used;
  DepthTask fresh;
  ASSERT_TRUE(KELVANE_AllocateTaskPlanes(used, kSize, 0));
  ASSERT_TRUE(KELVANE_AllocateTaskPlanes(fresh, kSize, 0));
  ShowCard(used, 20);
  // A run with 64 levels comes first, so that the later runs with 32 find larger leftovers in the
  // working memory.
  RunTask(used, {.dmin = -30, .dmax = 33});
  RunTask(used);

  // Without this the blend with earlier runs would make the two maps differ for a good reason.
  used.firstRun = true;
  ShowCard(used, 10);
  ShowCard(fresh, 10);
  const int64_t before = LiveBytes();
  ASSERT_EQ(RunTask(fresh), TaskOutcome::kMapMade);
  const int64_t kept = LiveBytes() - before;
  // Two descriptors of 4 bytes for each of 97 * 75 pixels make 58200 bytes.
  EXPECT_GE(kept, int64_t{2} * kSize.area() * sizeof(uint32_t));  // Census descriptors, at least.

  ASSERT_EQ(RunTask(used), TaskOutcome::kMapMade);
  // The used task adds nothing to what the fresh one kept, so it worked in memory it already had.
  EXPECT_EQ(LiveBytes() - before, kept);
  EXPECT_TRUE(PlanesMatch(used.taskDisparity, fresh.taskDisparity));
}

TEST(DepthTask, ShortOfMemoryGivesASoundMapOrSaysThatThereIsNone) {
  ForEachShortage(Resource::kMemory, [](Shortage& shortage) {
    DepthTask task;
    // The shortage may strike the allocation itself, and then there is no task to run.
    if (!KELVANE_AllocateTaskPlanes(task, {48, 40}, 0)) return;
    ShowCard(task, 5);

    if (RunTask(task) == TaskOutcome::kMapMade) {
      // Wider than elsewhere, because smoothing stages that find no memory leave the map as it
      // was.
      EXPECT_NEAR(DisparityAt(task, {24, 20}), 5, 1);
    } else {
      EXPECT_EQ(task.outcome, TaskOutcome::kOutOfMemory);
      // Giving up is allowed only if an allocation really failed, and only with the task left as
      // it was.
      EXPECT_TRUE(shortage.struck() && IsUntouched(task));
    }
  });
}

}  // namespace
}  // namespace luvolens::test
