/*
 * Tests how a rectification is fitted to matches and what becomes of the state when no fit is
 * possible. Synthetic matches go straight to RectifyFromMatches, while the last test renders image
 * pairs and runs KELVANE_OnlineRectify on them. The state carries the set in use, the last good
 * set and the residual that a new fit is measured against. Video mode relies on that memory and
 * fails where it offers nothing. Detail mode leaves it alone and searches -60 to 20 with the
 * identity instead.
 */
#include "stereo/epipolar_rectify/online_rectify.h"

#include "common/arithmetic.h"
#include "matches.h"
#include "scenes/stereo_scene.h"
#include "stereo/epipolar_rectify/src/attempt.h"
#include "stereo/epipolar_rectify/src/zoom_ratio.h"
#include "stereo/kelvane.h"
#include "support/images.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

constexpr RectifyParams kRolled = {0, 0, 0.005, 0, 0.03, 0};

// Bypasses the feature search, so that a test decides exactly which matches the fit sees.
bool Attempt(OnlineRectification& state, std::vector<KelvaneMatch> matches,
             int32_t mode = kKelvaneVideoMode) {
  return RectifyFromMatches(state, matches, kWorkSize, 0, mode);
}

// Narrows the state to the set in use, so that a comparison leaves out state.good and
// bestResidual.
const RectificationSet& SetInUse(const OnlineRectification& state) { return state; }

// The range and the zoom are copied from the set itself and so compare equal. What is tested is
// that the other members have their defaults, the identity.
bool IsIdentity(const RectificationSet& set) {
  return set == RectificationSet{
                    .dmin = set.dmin, .dmax = set.dmax, .zoomX = set.zoomX, .zoomY = set.zoomY};
}

TEST(ZoomRatio, NeedsAgreementAndIgnoresTheSlightest) {
  // A right row is the left row times the zoom, so the ratio of the row distances between two
  // matches is the zoom. Rows 0, 51 and 90 of 300 give row 0 two partners far enough away; with 50
  // in place of 51 it has one.
  const auto zoomed = [](float zoom, const std::vector<float>& rows) {
    std::vector<KelvaneMatch> matches;
    for (const float y : rows) matches.push_back({0, y, 0, y * zoom});
    return matches;
  };
  EXPECT_NEAR(EstimateZoomRatio(zoomed(1.002f, {0, 51, 90}), 300), 1.002f, 1e-6);
  EXPECT_EQ(EstimateZoomRatio(zoomed(1.0005f, {0, 51, 90}), 300), 1);
  EXPECT_EQ(EstimateZoomRatio(zoomed(1.1f, {0, 50, 90}), 300), 1);  // Only one partner.
  EXPECT_EQ(EstimateZoomRatio(zoomed(0, {0, 51, 90}), 300), 1);
  // The first match suggests 1.01 together with the second and 1.04 together with the third. These
  // disagree, so the ratio stays 1.
  EXPECT_EQ(EstimateZoomRatio({{{0, 0, 0, 0}, {0, 100, 0, 101}, {0, 100, 0, 104}}}, 300), 1);
}

TEST(OnlineRectify, AnAlignedPairNeedsNoFit) {
  OnlineRectification state;
  ASSERT_TRUE(Attempt(state, MatchesSeenBy({})));
  EXPECT_TRUE(IsIdentity(state));
  EXPECT_EQ(state.levels, state.dmax - state.dmin + 1);
  EXPECT_FALSE(state.needRectify);
  // No fit ran, so the bar keeps its starting value and no set is remembered as good.
  EXPECT_EQ(state.bestResidual, 100000);
  EXPECT_EQ(state.good, OnlineRectification().good);
}

TEST(OnlineRectify, TooFewMatchesFailInVideoModeAndFallBackInDetailMode) {
  std::vector<KelvaneMatch> thirteen = MatchesSeenBy({}), scattered = thirteen;
  // One case has thirteen matches. The other has fourteen, whose rows the loop below scatters so
  // that they share no common mapping.
  thirteen.resize(13);
  scattered.resize(14);
  for (int i = 0; i < 14; ++i) {
    scattered[i].leftY += i * i % 7 * 9;
    scattered[i].rightY += i * i * i * 97 % 101;
  }
  for (const auto& matches : {thirteen, scattered}) {
    OnlineRectification state;
    // Clearing the matrix shows that the fallback itself writes the identity and does not just
    // leave the initial one in place.
    state.rectifyL = {};
    EXPECT_FALSE(Attempt(state, matches));
    EXPECT_EQ(state.levels, 0);
    EXPECT_TRUE(Attempt(state, matches, kKelvaneDetailMode));
    EXPECT_TRUE(IsIdentity(state));
    EXPECT_EQ(std::pair(state.dmin, state.levels), std::pair(-60, 81));
    // The blind range serves this call, but the request for a rectification stays open.
    EXPECT_TRUE(state.needRectify);
  }
}

TEST(OnlineRectify, DetailModeSearchesBlindWhenRansacHasNoMemory) {
  std::vector<KelvaneMatch> matches = MatchesSeenBy(kRolled);
  OnlineRectification state;
  // RANSAC asks for its memory after the two point arrays and the mask.
  const Shortage shortage(Resource::kMemory, 4, Outage::kOneRequest);
  ASSERT_TRUE(RectifyFromMatches(state, matches, kWorkSize, 0, kKelvaneDetailMode));
  EXPECT_TRUE(shortage.struck());
  EXPECT_TRUE(IsIdentity(state));
  EXPECT_EQ(std::pair(state.dmin, state.dmax), std::pair(-60, 20));
}

TEST(OnlineRectify, AWorseFitIsAdoptedOnlyOnceTheBarHasRisen) {
  OnlineRectification state;
  ASSERT_TRUE(Attempt(state, MatchesSeenBy(kRolled)));
  const RectificationSet first = state;
  EXPECT_EQ(state.good, first);
  EXPECT_TRUE(InRange(state.bestResidual, 0.5f, 0.7f));

  const std::vector<KelvaneMatch> noisy = MatchesSeenBy({0, 0, 0.01, 0, -0.02, 0}, 0.5);
  // The noisy matches cannot reach a bar of 0.125. Damaging rectifyL and dmin shows that the set
  // in use is then restored from state.good. The refused fit raises the bar by 0.5, here to 0.625.
  state.bestResidual = 0.125;
  state.rectifyL = {};
  state.dmin = 99;
  ASSERT_TRUE(Attempt(state, noisy));
  EXPECT_EQ(SetInUse(state), first);
  EXPECT_EQ(state.bestResidual, 0.625);

  // The same matches now pass under the raised bar, and their set replaces both the one in use and
  // the remembered one.
  ASSERT_TRUE(Attempt(state, noisy));
  EXPECT_NE(SetInUse(state), first);
  EXPECT_EQ(state.good, SetInUse(state));
}

TEST(OnlineRectify, DetailModeHasNoMemory) {
  OnlineRectification state;
  ASSERT_TRUE(Attempt(state, MatchesSeenBy(kRolled), kKelvaneDetailMode));
  EXPECT_LT(WorstRowError({state.rectifyL, state.rectifyR}, MatchesSeenBy(kRolled)), 0.6);
  // The fit is right to within 0.6 rows, yet detail mode records it neither in the bar nor in the
  // good set.
  EXPECT_EQ(state.bestResidual, 100000);
  EXPECT_EQ(state.good, OnlineRectification().good);
}

TEST(OnlineRectify, AnImplausibleFitIsRejected) {
  const std::vector<KelvaneMatch> matches = MatchesSeenBy({0, 0, 0, 0, 1.4, 0});
  OnlineRectification state;
  // The capture lasts until GetCapturedStdout, so the expected text is the output of both attempts
  // together, compared letter by letter.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(Attempt(state, matches));
  EXPECT_TRUE(Attempt(state, matches, kKelvaneDetailMode));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Rotatin angle is too big, maybe error!\nRectify matrix may be error!\n"
            "Rotatin angle is too big, maybe error!\n");
  EXPECT_TRUE(IsIdentity(state));
}

TEST(OnlineRectify, OnlyATrustedSetStandsInForAFitWithoutMemory) {
  for (const float bar : {1.5f, 2.0f}) {
    bool stoodIn = false;
    // Repeats the attempt under one shortage after another. The good set may stand in while the
    // bar is 1.5 but not at 2. Success with the identity and 41 levels marks such a run.
    ForEachShortage(Resource::kMemory, [&](Shortage& shortage) {
      OnlineRectification state;
      state.bestResidual = bar;
      const bool rectified = Attempt(state, MatchesSeenBy(kRolled));
      EXPECT_TRUE(rectified || shortage.struck());
      EXPECT_EQ(state.needRectify, !rectified);
      // A set other than the identity comes from a fit that went through, so nothing stood in for
      // it.
      if (!IsIdentity(state)) return;
      EXPECT_EQ(state.bestResidual, bar);
      stoodIn |= rectified && state.levels == 41;
    });
    EXPECT_EQ(stoodIn, bar < 2);
  }
}

// The rectified place of what the auxiliary camera of `scene` shows for an aligned pixel.
std::array<double, 2> RectifiedAux(const scenes::StereoScene& scene, const RectificationSet& set,
                                   bool sideways, double x, double y) {
  // The scene's zoom, roll and shift about the centre (200, 150) tell where the auxiliary image
  // shows the pixel. Dividing by the estimated zoom takes out the difference in scale, and
  // rectifyR does the rest. A sideways pair is matched along columns, so x and y change places
  // before the mapping.
  const double roll = scene.auxRoll * M_PI / 180;
  const double dx = (x - 200) * scene.auxZoom, dy = (y - 150) * scene.auxZoom;
  x = 200 + (dx * std::cos(roll) - dy * std::sin(roll) + scene.auxShift.x) / set.zoomX;
  y = 150 + (dx * std::sin(roll) + dy * std::cos(roll) + scene.auxShift.y) / set.zoomY;
  return sideways ? MapThrough(set.rectifyR, y, x) : MapThrough(set.rectifyR, x, y);
}

TEST(OnlineRectify, AlignsARolledShiftedAndZoomedCameraFromItsImages) {
  // With the third, the few zoom ratios that agree are 9 % off.
  const struct {
    bool sideways;
    float roll, zoom;
  } cases[] = {{false, 0.3f, 1.02f}, {true, 1, 1.02f}, {false, 1, 1}, {false, 2, 1.02f}};
  for (const auto& [sideways, roll, zoom] : cases) {
    const scenes::StereoScene scene = {
        .degrees = sideways ? 90 : 180, .auxRoll = roll, .auxZoom = zoom, .auxShift = {3, 4}};
    const TestImage left(kWorkSize, FMT_GRAY), right(kWorkSize, FMT_GRAY, 3);
    scene.Render(scenes::Camera::kMain, left);
    scene.Render(scenes::Camera::kAux, right);

    OnlineRectification state;
    // The orientation counts quarter turns: 1 stands for 90 degrees and 2 for 180.
    ASSERT_TRUE(KELVANE_OnlineRectify(state, LumaOf(left), LumaOf(right), sideways ? 1 : 2, 0));
    EXPECT_NEAR(state.zoomX, zoom, 0.004);
    for (const auto& [x, y] : {Point{70, 70}, {330, 70}, {200, 150}, {70, 230}, {330, 230}}) {
      // After the mapping, element 0 runs along the search direction and element 1 across it, for
      // upright and sideways pairs alike. That is why element 1 must agree to one row while
      // element 0 yields the disparity.
      const auto main =
          sideways ? MapThrough(state.rectifyL, y, x) : MapThrough(state.rectifyL, x, y);
      const double disparity = scene.DisparityAt(x, y);
      const auto aux = RectifiedAux(scene, state, sideways, x - (sideways ? 0 : disparity),
                                    y - (sideways ? disparity : 0));
      EXPECT_NEAR(aux[1], main[1], 1) << x << ", " << y;
      // The disparity found must lie at least 12 inside either end of the range.
      EXPECT_TRUE(InRange(main[0] - aux[0], state.dmin + 12, state.dmax - 12)) << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace luvolens::test
