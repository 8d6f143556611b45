/*
 * Drives the depth interface end to end on rendered scenes whose true disparity is known. A Rig
 * creates a context, gives it orientation, curves and maps, and renders the image pair that
 * Process hands over. After the first run, a call delivers the result of a task posted earlier and
 * posts a new one, so failures and recoveries show up a run late. Tests that need a fixed order
 * therefore let the task finish before the next call. The later tests check range fitting, working
 * size, calibration slots and face handling without a scene.
 */
#include "stereo/kelvane.h"

#include <bit>
#include <climits>
#include <cmath>
#include <numeric>
#include <thread>
#include <tuple>
#include <vector>

#include "scenes/stereo_scene.h"
#include "stereo/epipolar_rectify/src/disparity_range.h"
#include "stereo/src/rectification_update.h"
#include "support/images.h"
#include "support/jammed_pool.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

using scenes::Camera;
using scenes::StereoScene;

// Frames of this size are matched unreduced, so a pixel of the map is a pixel of the scene.
constexpr Size kFrame = {400, 300};
constexpr double kMostPixels = 0.96;

CaliParams ValuesOf(const scenes::Calibration& calibration) {
  const auto& [main, aux, rotation] = calibration;
  // The lens groups hold coefficients of 0, and among them the image's width and height, packed as
  // multiples of 100.
  return {rotation,
          {10, 0, 0},
          {0, 0, main.width * 100.0f, main.height * 100.0f, 0},
          {0, 0, aux.width * 100.0f, aux.height * 100.0f, 0},
          {main.fx, main.fy, main.cx, main.cy},
          {aux.fx, aux.fy, aux.cx, aux.cy}};
}

// A context, and the scene that it looks at.
struct Rig {
  // The curves go in before KELVANE_SetupCalibratedMaps, since the setup takes them into account.
  explicit Rig(const StereoScene& shown = {}, uint32_t format = FMT_NV21,
               int32_t mode = kKelvaneVideoMode)
      : scene(shown), left(kFrame, format), right(kFrame, format) {
    const CaliParams values = scene.calibration ? ValuesOf(*scene.calibration) : CaliParams{};
    context = KELVANE_Create(kFrame, kFrame, mode, scene.calibration ? &values : nullptr);
    KELVANE_SetOrientation(*context, scene.degrees / 90);
    if (scene.calibration) {
      KELVANE_SetDistortionCurves(*context, scene.calibration->main.curve,
                                  scene.calibration->aux.curve, 1);
    }
    EXPECT_EQ(KELVANE_SetupCalibratedMaps(*context, {.mainSize = kFrame, .auxSize = kFrame}),
              KelvaneStatus::kSuccess);
    Render();
  }

  void Render() {
    scene.Render(Camera::kMain, left);
    scene.Render(Camera::kAux, right);
  }
  KelvaneStatus Process(int32_t flags = 0) {
    return KELVANE_Process(context.get(), &left, &right, flags);
  }
  // Waits for the task but does not take over its result; the next call of Process does that.
  void LetTaskFinish() const {
    while (context->task.taskState == TaskState::kPending) std::this_thread::yield();
  }
  KelvaneStatus ProcessAfterTask() {
    LetTaskFinish();
    return Process();
  }
  Plane<uint8_t> map() const { return LumaOf(KELVANE_GetDisparityMap(*context)); }

  // The share of the inner pixels whose depth is right to 1.5 levels. Online rectification leaves
  // a common offset open, so the median error does not count.
  double ShareOfTrueDepth() const {
    constexpr int kMargin = 30;
    // A map value is a level times this whole-number step; 41 levels make a step of 6. The level
    // counts from dmin, so the errors below share dmin as a constant, which the median takes out
    // too.
    const int step = 256 / (KELVANE_GetDMax(*context) - KELVANE_GetDMin(*context) + 1);
    std::vector<float> errors;
    for (int y = kMargin; y < kFrame.height - kMargin; y += 3) {
      for (int x = kMargin; x < kFrame.width - kMargin; x += 3) {
        errors.push_back(static_cast<float>(map()(x, y)) / step - scene.DisparityAt(x, y));
      }
    }
    std::ranges::sort(errors);
    const float median = errors[errors.size() / 2];
    const double hits =
        std::ranges::count_if(errors, [=](float e) { return std::abs(e - median) <= 1.5f; });
    return hits / errors.size();
  }

  StereoScene scene;
  TestImage left;
  TestImage right;
  // Declared last, so that the context is destroyed before the images it was given.
  OwnedKelvane context;
};

// The placeholder is 200 all over, except for two zeros at the start of the first row.
bool IsPlaceholder(ConstPlane<uint8_t> map) {
  return PlanesMatch(map,
                     PlaneFrom(map.size(), [](int x, int y) { return y == 0 && x < 2 ? 0 : 200; }));
}

// A fresh context delivers the map of its first run at once, so a single call suffices.
void ExpectTrueDepth(Rig rig, double share = kMostPixels) {
  ASSERT_EQ(rig.Process(), KelvaneStatus::kSuccess);
  EXPECT_GT(rig.ShareOfTrueDepth(), share);
}

TEST(Kelvane, FollowsTheTrueDepthInEveryOrientation) {
  for (const int degrees : {0, 90, 180, 270}) {
    SCOPED_TRACE(degrees);
    ExpectTrueDepth(Rig({.degrees = degrees}));
  }
}

TEST(Kelvane, FollowsTheTrueDepthWithARolledAndShiftedCamera) {
  for (const int degrees : {90, 180}) {
    SCOPED_TRACE(degrees);
    ExpectTrueDepth(Rig({.degrees = degrees, .auxRoll = 1, .auxShift = {3, -3}}));
  }
}

TEST(Kelvane, FollowsTheTrueDepthThroughACalibration) {
  constexpr scenes::LensCurve kMain = {0, -1, -0.6f, 0, 0.4f, 0.5f, 0.4f, 0.5f, 0.7f, 0.9f, 0};
  constexpr scenes::LensCurve kAux = {0, 0.5f, 0.1f, 0, 0, -0.2f, -0.6f, -1.6f, -3, -5, -7.5f};
  ExpectTrueDepth(Rig({.calibration = scenes::TypicalCalibration(400, 300, kMain, kAux)}));
}

TEST(Kelvane, FollowsTheTrueDepthInOtherFormatsAndInDetailMode) {
  // A gray guide does not show the layers' outlines, and the detail mode smooths across them.
  ExpectTrueDepth(Rig({}, FMT_GRAY), 0.8);
  ExpectTrueDepth(Rig({}, FMT_YUV420P, kKelvaneDetailMode), 0.9);
}

TEST(Kelvane, FollowsAMovingSceneFromTheRightLumaAlone) {
  Rig rig;
  for (int frame = 0; frame < 4; ++frame) {
    // The pan counts from the first frame, and so does schedule.current.motion, which is why the
    // two can be compared directly below.
    rig.scene.pan = {2.0f * frame, -1.0f * frame};
    rig.Render();
    // A copy of the description loses its second plane, which leaves rig.right intact for the next
    // Render.
    ImageDesc luma = rig.right;
    luma.plane[1] = nullptr;
    // Even frames find the last task finished; odd ones may meet it still running.
    if (frame % 2 == 0) rig.LetTaskFinish();
    ASSERT_EQ(KELVANE_Process(rig.context.get(), &rig.left, &luma, 0), KelvaneStatus::kSuccess);
    EXPECT_GT(rig.ShareOfTrueDepth(), kMostPixels);
    EXPECT_NEAR(rig.context->schedule.current.motion.x, rig.scene.pan.x, 0.5f);
    EXPECT_NEAR(rig.context->schedule.current.motion.y, rig.scene.pan.y, 0.5f);
  }
}

TEST(Kelvane, TrustsTheOldMapLessTheFurtherTheSceneHasMoved) {
  Rig rig;
  Schedule& schedule = rig.context->schedule;
  const TaskSnapshot& snapshot = rig.context->task.snapshot;
  ASSERT_EQ(rig.Process(), KelvaneStatus::kSuccess);
  EXPECT_FLOAT_EQ(snapshot.blendWeight, 0.1f);

  // The weight is the new map's share of the blend. It is 0.1 without motion and 0.9 for both of
  // the far shifts.
  const std::pair<Shift, float> cases[] = {
      {{1, 0}, 0.2f}, {{3, -5}, 0.4f}, {{-99, 20}, 0.9f}, {{0, 100}, 0.9f}};
  for (const auto& [shift, blendWeight] : cases) {
    // Against a frame without texture, the estimate stays at the motion known so far.
    FillPlane(schedule.posted.gray, 0);
    // Motion is a running total, so the shift since the posted frame is the difference of two
    // totals. That difference has to reach the snapshot.
    schedule.current.motion = schedule.posted.motion + shift;
    ASSERT_EQ(rig.ProcessAfterTask(), KelvaneStatus::kSuccess);

    EXPECT_FLOAT_EQ(snapshot.blendWeight, blendWeight);
    EXPECT_EQ(std::pair(snapshot.motionX, snapshot.motionY), std::pair(shift.x, shift.y));
    const Point moved = {static_cast<int>(shift.x), static_cast<int>(shift.y)};
    EXPECT_TRUE(PlanesMatch(
        schedule.shiftedDisparity, PlaneFrom(kFrame, [&](int x, int y) {
          // The old map moves by whole pixels, with its edges repeated. After a move of 100 rows
          // it is replaced by 200 all over, whereas 99 columns still move it.
          return moved.y < 100 ? Clamped(schedule.adoptedDisparity, x - moved.x, y - moved.y) : 200;
        })));
  }
}

TEST(Kelvane, ReportsAFeaturelessPairAndACoveredLensAndRecovers) {
  Rig rig;
  // An even gray offers no features to match, and a fresh context has no earlier map to show
  // instead.
  FillPlane(LumaOf(rig.left), 120);
  FillPlane(LumaOf(rig.right), 120);
  EXPECT_EQ(rig.Process(), KelvaneStatus::kNotRectified);
  EXPECT_TRUE(IsPlaceholder(rig.map()));
  rig.Render();
  ASSERT_EQ(rig.Process(), KelvaneStatus::kSuccess);

  // First the depth task notices, one run late, and then the rectification that it asks for.
  FillPlane(LumaOf(rig.right), 10);
  // This call still delivers a result from the uncovered pair and posts a task on the covered one.
  // The second call takes over that task's finding and keeps the last good map. The third cannot
  // rectify the covered pair and shows the placeholder.
  EXPECT_EQ(rig.ProcessAfterTask(), KelvaneStatus::kSuccess);
  EXPECT_EQ(rig.ProcessAfterTask(), KelvaneStatus::kInconsistent);
  EXPECT_GT(rig.ShareOfTrueDepth(), kMostPixels);
  EXPECT_EQ(rig.ProcessAfterTask(), KelvaneStatus::kInconsistent);
  EXPECT_TRUE(IsPlaceholder(rig.map()));

  rig.Render();
  EXPECT_EQ(rig.ProcessAfterTask(),
            KelvaneStatus::kInconsistent);  // The last run on a covered pair.
  EXPECT_EQ(rig.ProcessAfterTask(), KelvaneStatus::kSuccess);
  EXPECT_GT(rig.ShareOfTrueDepth(), kMostPixels);
}

// A run keeps its working memory with the context. The first run grows it piece by piece and the
// second gathers the pieces into one block; from then on a run allocates nothing as the scene
// moves. (The range it searches stays that of the first run; the workspace's own tests grow it.)
TEST(Kelvane, AllocatesNothingOnceItsRunsHaveTheirMemory) {
  Rig rig({.baseline = 1.5f});
  for (int run = 0; run < 3; ++run) ASSERT_EQ(rig.ProcessAfterTask(), KelvaneStatus::kSuccess);
  const int64_t before = AllocationCount();
  for (int run = 0; run < 8; ++run) {
    rig.scene.pan.x += 2;
    rig.Render();
    ASSERT_EQ(rig.ProcessAfterTask(), KelvaneStatus::kSuccess);
  }
  // The last task has to end before the count is read, or its allocations could be missed.
  rig.LetTaskFinish();
  EXPECT_EQ(AllocationCount(), before);
}

TEST(Kelvane, CanBeResetAndDestroyedDuringATask) {
  Rig rig;
  for (int round = 0; round < 2; ++round) {
    // In the second round the reset can meet a task of the first, and the end of the rig can meet
    // the last one.
    KELVANE_Reset(*rig.context);
    EXPECT_EQ(rig.context->task.workspace.heldBytes(), 0);  // It lets go of the working memory.
    ASSERT_EQ(rig.Process(), KelvaneStatus::kSuccess);
    // A run told to skip its output succeeds but leaves the placeholder in place of a map.
    ASSERT_EQ(rig.Process(kKelvaneSkipOutput), KelvaneStatus::kSuccess);
    EXPECT_TRUE(IsPlaceholder(rig.map()));
  }
}

TEST(Kelvane, NeverAdoptsARunThatMadeNoMap) {
  Rig rig;
  ASSERT_EQ(rig.Process(), KelvaneStatus::kSuccess);
  rig.context->task.workspace.Release();  // So that the next run needs memory.
  Shortage shortage(Resource::kMemory);
  EXPECT_EQ(rig.Process(), KelvaneStatus::kSuccess);
  // The task must run to its end while memory is short, so the shortage is lifted only afterwards.
  // The zeros then written to taskDisparity would show in the map if the failed run were adopted.
  rig.LetTaskFinish();
  shortage.End();
  FillPlane(rig.context->task.taskDisparity, 0);
  EXPECT_EQ(rig.Process(), KelvaneStatus::kOutOfMemory);
  EXPECT_GT(rig.ShareOfTrueDepth(), kMostPixels);

  // With fewer levels than kMinLevels there is no range to search, so the call fails and asks for
  // a new rectification.
  rig.context->rectification.levels = kMinLevels - 1;
  EXPECT_EQ(rig.Process(), KelvaneStatus::kNotRectified);
  EXPECT_TRUE(rig.context->rectification.needRectify);
}

TEST(Kelvane, ARunThatCannotBePostedFailsForWantOfMemory) {
  Rig rig;
  {
    // The first run cannot be posted and there is no older map, so the placeholder appears.
    const JammedPool jam(rig.context->pool.get());
    EXPECT_EQ(rig.Process(), KelvaneStatus::kOutOfMemory);
    EXPECT_TRUE(IsPlaceholder(rig.map()));
  }
  ASSERT_EQ(rig.Process(), KelvaneStatus::kSuccess);
  ASSERT_EQ(rig.Process(), KelvaneStatus::kSuccess);
  // With this task done, the next call has a result to deliver and returns kSuccess although its
  // own task cannot be posted. The call after it reports that failure, even though the pool works
  // again by then.
  WaitForPendingTask(*rig.context);
  {
    const JammedPool jam(rig.context->pool.get());
    EXPECT_EQ(rig.Process(), KelvaneStatus::kSuccess);
  }
  EXPECT_EQ(rig.Process(), KelvaneStatus::kOutOfMemory);
  EXPECT_EQ(rig.ProcessAfterTask(), KelvaneStatus::kSuccess);
  EXPECT_GT(rig.ShareOfTrueDepth(), kMostPixels);
}

TEST(Kelvane, RefusesWhatItCannotMatch) {
  const OwnedKelvane context = KELVANE_Create({40, 30}, {40, 30}, kKelvaneDetailMode, nullptr);
  const TestImage frame({40, 30}, FMT_NV21);
  const TestImage other({40, 30}, FMT_NV12);
  EXPECT_EQ(KELVANE_Process(context.get(), &frame, nullptr, 0), KelvaneStatus::kBadInput);
  // NV21 against NV12 is refused as bad input, before it comes to a rectification.
  EXPECT_EQ(KELVANE_Process(context.get(), &frame, &other, 0), KelvaneStatus::kBadInput);
  EXPECT_EQ(KELVANE_Process(context.get(), &frame, &frame, 0), KelvaneStatus::kNotRectified);

  // The last value, 101, makes the auxiliary curve unusable. This shows at the setup and not when
  // the curves are set.
  KELVANE_SetDistortionCurves(*context, {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 101}, 1);
  EXPECT_EQ(KELVANE_SetupCalibratedMaps(*context, {.mainSize = {40, 30}, .auxSize = {40, 30}}),
            KelvaneStatus::kNotRectified);
}

TEST(Kelvane, SetsUpCleanlyUnderAnyShortageAndMatchesTheSmallestFrames) {
  constexpr Size kTiny = {9, 9};
  const TestImage frame = NoiseImage(kTiny, FMT_BGR24);
  ForEachShortage(Resource::kMemory, [&](Shortage& shortage) {
    const OwnedKelvane context = KELVANE_Create(kTiny, kTiny, kKelvaneDetailMode, nullptr);
    // Creation itself may fail for want of memory, and then there is nothing more to test.
    if (!context) return;
    const KelvaneStatus setup =
        KELVANE_SetupCalibratedMaps(*context, {.mainSize = kTiny, .auxSize = kTiny});
    EXPECT_TRUE(setup == KelvaneStatus::kSuccess || setup == KelvaneStatus::kOutOfMemory);
    // A run may fail here only if the shortage has struck, even when the setup succeeded.
    EXPECT_TRUE(KELVANE_Process(context.get(), &frame, &frame, 0) == KelvaneStatus::kSuccess ||
                shortage.struck());
  });
}

// Base maps for frames of kFrame, cut from full images of the given sizes.
std::vector<float> BaseMaps(const CaliParams* calibration, Size mainFull, Size auxFull) {
  const OwnedKelvane context = KELVANE_Create(kFrame, kFrame, kKelvaneVideoMode, calibration);
  // The scales take a full image to the frame: 400 / 4000 = 0.1 and 400 / 3200 = 0.125 for the
  // widths used below.
  const CameraRecord record = {.mainSize = mainFull,
                               .mainScale = static_cast<float>(kFrame.width) / mainFull.width,
                               .auxSize = auxFull,
                               .auxScale = static_cast<float>(kFrame.width) / auxFull.width};
  EXPECT_EQ(KELVANE_SetupCalibratedMaps(*context, record), KelvaneStatus::kSuccess);
  // The maps are strung together, left x and y and then right x and y, so that one comparison
  // covers them.
  std::vector<float> values;
  for (const CameraMaps* maps : {&context->baseMaps.left, &context->baseMaps.right}) {
    for (const OwnedPlane<float>* map : {&maps->x, &maps->y}) {
      values.insert(values.end(), map->span().begin(), map->span().end());
    }
  }
  return values;
}

TEST(Kelvane, AdaptsOnlyARealCalibrationToTheFullImages) {
  // A phone's sensors differ, and both deliver frames of one size.
  constexpr Size kMainFull = {4000, 3000}, kAuxFull = {3200, 2400};
  // Without a calibration the full sizes must make no difference to the maps; with values meant
  // for 4000 x 3000 they must.
  EXPECT_EQ(BaseMaps(nullptr, kMainFull, kAuxFull), BaseMaps(nullptr, kFrame, kFrame));

  const CaliParams values = ValuesOf(scenes::TypicalCalibration(4000, 3000, {}, {}));
  EXPECT_NE(BaseMaps(&values, kMainFull, kAuxFull), BaseMaps(&values, kFrame, kFrame));
}

TEST(Kelvane, ChoosesItsWorkingSize) {
  // The frame is divided by a whole number: 1680 x 720 by 4 in video mode and by 2 in detail mode,
  // and 401 x 300 by 2, where 400 x 399 stays as it is. 1000 / 3 gives 333 columns, with the
  // height brought down to 332. An empty size means that KELVANE_Create must return null.
  const std::tuple<Size, int32_t, Size> cases[] = {{{1680, 720}, 0, {420, 180}},
                                                   {{400, 399}, 0, {400, 399}},
                                                   {{401, 300}, 0, {200, 150}},
                                                   {{1000, 1000}, 0, {333, 332}},
                                                   {{1680, 720}, 1, {840, 360}},
                                                   {{16000, 10}, 0, {}},
                                                   {{8, 100}, 0, {}},
                                                   {{16001, 9000}, 0, {}},
                                                   {{100, 100}, 2, {}}};
  for (const auto& [frame, mode, expected] : cases) {
    const OwnedKelvane context = KELVANE_Create(frame, frame, mode, nullptr);
    EXPECT_EQ(context ? SizeOf(KELVANE_GetDisparityMap(*context)) : Size{}, expected) << frame;
  }
}

// Each camera's ten slots hold fx, fy, cx, cy, skew, k1, k2, k3 and the packed width and height.
// Rotation, tilt angles and translation follow, and last 0, 0, 1.
TEST(Kelvane, PlacesTheCalibrationInItsSlots) {
  // The values are their own positions, so a number found in a slot tells which member it came
  // from. The casts require CaliParams to be exactly 24 floats and the context's calibration 32.
  std::array<float, 24> values;  // Tilt, shift, KL, KR, CameraL, CameraR, as numbered from 1.
  std::iota(values.begin(), values.end(), 1.0f);
  const auto calibrated = std::bit_cast<CaliParams>(values);
  using Slots = std::array<float, 32>;
  // Without a calibration the focal lengths and centres are half the image size, 1001 / 2 = 500
  // and 801 / 2 = 400, and the translation is 10. In the second case k3 is 11, the fifth value of
  // its lens group, behind the packed sizes 9 and 10.
  const std::pair<const CaliParams*, Slots> cases[] = {
      {nullptr, {500, 400, 500, 400, 0, 0, 0,  0, 100100, 80100,  // The left camera.
                 320, 240, 320, 240, 0, 0, 0,  0, 64100,  48100,  // The right one.
                 0,   0,   0,   0,   0, 0, 10, 0, 0,      0,     0, 1}},
      {&calibrated, {17, 18, 19, 20, 0, 7,  8,  11, 9,  10,  //
                     21, 22, 23, 24, 0, 12, 13, 16, 14, 15,  //
                     1,  2,  3,  0,  0, 0,  4,  5,  6,  0,  0, 1}},
  };
  for (const auto& [calibration, slots] : cases) {
    const OwnedKelvane context = KELVANE_Create({1001, 801}, {641, 481}, 0, calibration);
    EXPECT_EQ(std::bit_cast<Slots>(context->calib), slots);
  }
}

// In the video mode the matches lie 18 inside the range that they suggest. A third of their span
// and 2 more pad them at either end, as far as 64 levels allow.
TEST(Kelvane, NarrowsAndCapsTheRange) {
  // Take 0 .. 72: the matches run from 18 to 54, so a third of 36 and 2 more would pad them by 14
  // at either end. That makes 37 + 28 = 65 levels, one too many, so 13 go before and 14 after.
  // Matches that alone exceed 64 levels lose their high end, as 18 .. 82 becomes 18 .. 81.
  constexpr int kCases[][5] = {{0, 0, 20, 21, -1},     // Matches 18 .. 2: the range stays inverted.
                               {0, -20, 20, -5, 5},    // Matches -2 .. 2: padded by 3.
                               {0, 0, 36, 16, 20},     // Matches 18 .. 18.
                               {0, 0, 63, 7, 56},      // Matches 18 .. 45: padded by 11.
                               {0, 0, 71, 5, 66},      // Matches 18 .. 53: padded by 13.
                               {0, 0, 72, 5, 68},      // Matches 18 .. 54: 13 before, 14 after.
                               {0, -50, 30, -41, 22},  // Matches -32 .. 12: 9 before, 10 after.
                               {0, 0, 97, 17, 80},     // Matches 18 .. 79: 1 before, 1 after.
                               {0, 0, 99, 18, 81},     // Matches 18 .. 81: no padding.
                               {0, 0, 100, 18, 81},    // Matches 18 .. 82: the far end kept.
                               {0, 5, 200, 23, 86},    // Matches 23 .. 182.
                               {1, 0, 10, 0, 35},      // The detail mode's fewest levels,
                               {1, -60, 20, -60, 3}};  // and its most.
  for (const auto& [mode, dmin, dmax, low, high] : kCases) {
    OnlineRectification state;
    state.dmin = dmin;
    state.dmax = dmax;
    // The detail mode keeps the low end and moves the high one: 0 .. 10 grows to 36 levels, and
    // -60 .. 20 shrinks to 64.
    FitSearchRange(state, mode);
    EXPECT_EQ(std::tuple(state.dmin, state.dmax, state.levels),
              std::tuple(low, high, high - low + 1))
        << "mode " << mode << ", " << dmin << " .. " << dmax;
  }
}

TEST(Kelvane, SearchesTheDisparitiesOfTheMatchesThatSetTheRange) {
  std::vector<KelvaneMatch> matches;
  for (const float offset : {10, 10, 10, 50, 50, 50}) matches.push_back({offset, 9, 0, 9});
  OnlineRectification state;
  // The range comes to 10 - 20 = -10 and 50 + 19 = 69. Fitting takes 18 off either end, which
  // gives 8 to 51. These 44 levels leave 20 of the 64 for padding, so the search runs from -2 to
  // 61 and contains both offsets.
  const MatchRange range = KELVANE_RangeFromMatches(matches, kFrame.width, {});
  state.dmin = range.dmin;
  state.dmax = range.dmax;
  FitSearchRange(state, kKelvaneVideoMode);
  EXPECT_TRUE(InRange(10, state.dmin, state.dmax) && InRange(50, state.dmin, state.dmax))
      << state.dmin << " to " << state.dmax;
}

TEST(Kelvane, JudgesFacesAndDepthSpreadWhateverTheHostGives) {
  const OwnedKelvane context = KELVANE_Create({800, 600}, {}, kKelvaneVideoMode, nullptr);
  context->rectification.dmax = 15;  // 16 values a level.
  // Gives the left and right halves of the 400 columns one level each and returns the class of
  // that spread.
  const auto showLevels = [&](int leftHalf, int rightHalf) {
    Paint(LumaOf(context->disparityOut),
          [=](int x, int) { return 16 * (x < 200 ? leftHalf : rightHalf); });
    return KELVANE_GetDepthSpreadClass(*context);
  };
  FaceStates states = {};
  // No faces have been set yet, which is reported as -1 and not as a count of 0.
  EXPECT_EQ(KELVANE_GetFaceFocusStates(*context, {}, states), -1);
  EXPECT_EQ(showLevels(3, 4), kSpreadFlat);
  EXPECT_EQ(showLevels(3, 5), kSpreadUsable);

  // Three rectangles. The last spans the whole int32 range, so its width does not fit an int32.
  const int32_t rects[] = {10, 10, 90, 120, 500, 0, 510, 10, INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  const int32_t values[3] = {};
  KELVANE_SetFaces(*context, {rects, values, 2});
  // With two small faces a difference of two levels is no longer usable, while three levels still
  // are. The huge third face makes two levels usable again.
  EXPECT_EQ(showLevels(3, 6), kSpreadUsable);
  EXPECT_EQ(showLevels(3, 5), kSpreadFlatSmallFace);
  KELVANE_SetFaces(*context, {rects, values, 3});
  EXPECT_EQ(showLevels(3, 5), kSpreadUsable);
  // A focus point at the ends of the int range still returns the number of faces. The fourth slot
  // has no face and holds -1.
  EXPECT_EQ(KELVANE_GetFaceFocusStates(*context, {INT_MAX, INT_MIN}, states), 3);
  EXPECT_EQ(states, (FaceStates{0, 1, 0, -1}));
}

}  // namespace
}  // namespace luvolens::test
