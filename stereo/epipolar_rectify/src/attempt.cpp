#include "stereo/epipolar_rectify/src/attempt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "common/status.h"
#include "stereo/epipolar_rectify/src/disparity_range.h"
#include "stereo/epipolar_rectify/src/ransacFundam.h"
#include "stereo/epipolar_rectify/src/rectify.h"
#include "stereo/epipolar_rectify/src/zoom_ratio.h"
#include "stereo/kelvane.h"
#include "stereo/linear_algebra/linear_algebra.h"

namespace luvolens {
namespace {

constexpr size_t kMinMatchesToTry = 14;  // With fewer, no fit is tried.
constexpr size_t kMinInliers = 8;
constexpr double kInlierDistance = 1.0;  // In pixels.
constexpr double kPassRatio = 0.99;

// A pair needs no correction when more than this share of its inliers are less than so many rows
// apart.
constexpr int kAlignedPercent = 98;
constexpr float kAlignedRows = 2;

// Every fit leaves the bar this much above its own residual or the old bar, so that a lucky fit
// does not rule for ever.
constexpr float kBarRaise = 0.5f;

// Below this bar, the last good set stands in for a fit that could not be made.
constexpr float kTrustedBar = 2.0f;

// What the detail mode searches when the matches tell nothing.
constexpr MatchRange kBlindRange = {-60, 20};

using Matches = std::span<const KelvaneMatch>;

void ExchangeAxes(std::span<KelvaneMatch> matches) {
  for (KelvaneMatch& match : matches) {
    std::swap(match.leftX, match.leftY);
    std::swap(match.rightX, match.rightY);
  }
}

// Moves the inliers to the front, in their order, and returns them; nothing when there is no memory
// for the points.
std::optional<std::span<KelvaneMatch>> KeepInliers(std::span<KelvaneMatch> matches) {
  const int count = static_cast<int>(matches.size());
  auto left = Buffer<RansacPoint>::Allocate(count);
  auto right = Buffer<RansacPoint>::Allocate(count);
  auto mask = Buffer<uint8_t>::AllocateZeroed(count);
  if (!left || !right || !mask) return std::nullopt;
  for (int i = 0; i < count; ++i) {
    left[i] = {matches[i].leftX, matches[i].leftY};
    right[i] = {matches[i].rightX, matches[i].rightY};
  }

  // RANSAC without memory of its own marks nothing, and so leaves no inliers.
  const Matrix3 model = {};
  DropResult(FMatrix_RANSAC_3_Point(left.span(), right.span(), mask.span(), &model, kInlierDistance,
                                    kPassRatio),
             Unread::kFailureServesToo);
  size_t kept = 0;
  for (int i = 0; i < count; ++i) {
    if (mask[i] != 0) matches[kept++] = matches[i];
  }
  return matches.first(kept);
}

bool AreAligned(Matches inliers) {
  const auto close = std::count_if(inliers.begin(), inliers.end(), [](const KelvaneMatch& match) {
    return std::abs(match.leftY - match.rightY) < kAlignedRows;
  });
  return 100 * close > kAlignedPercent * std::ssize(inliers);
}

void Install(RectificationSet& set, const Homographies& homographies, MatchRange range) {
  set.rectifyL = homographies.left;
  set.rectifyR = homographies.right;
  set.rectifyInvL = KELVANE_Matrix3Inverse(homographies.left);
  set.rectifyInvR = KELVANE_Matrix3Inverse(homographies.right);
  set.dmin = range.dmin;
  set.dmax = range.dmax;
}

void InstallIdentity(RectificationSet& set, Matches inliers, int width) {
  Install(set, {}, KELVANE_RangeFromMatches(inliers, width, {set.dmin, set.dmax}));
}

void InstallFit(RectificationSet& set, const Homographies& fit, Matches inliers, int width) {
  Install(set, fit, KELVANE_RangeFromMatchesH(inliers, fit, width, {set.dmin, set.dmax}));
}

// The video mode prefers the set that it has to a new one that is no better.
bool FitWithHysteresis(OnlineRectification& state, Matches inliers, Size size) {
  const OwnedRectifySolver solver = rectifySolverCreate();
  const FitVerdict verdict = rectifySolverFit(solver.get(), inliers, size, state.bestResidual);
  if (verdict == FitVerdict::kRejected) {
    std::puts("Rectify matrix may be error!");
    return false;
  }

  RectificationSet& current = state;
  const std::optional<Homographies> fit = rectifySolverGetHomographies(*solver);
  if (!fit) {
    if (state.bestResidual >= kTrustedBar) return false;
    current = state.good;
    return true;
  }

  if (verdict == FitVerdict::kNewBest) {
    InstallFit(current, *fit, inliers, size.width);
    state.good = current;
  } else {
    current = state.good;
  }
  state.bestResidual += kBarRaise;
  return true;
}

// The detail mode takes any plausible fit, and does without one otherwise.
void FitAfresh(RectificationSet& set, Matches inliers, Size size) {
  const OwnedRectifySolver solver = rectifySolverCreate();
  float noBar = 0;
  const bool plausible =
      rectifySolverFit(solver.get(), inliers, size, noBar) != FitVerdict::kRejected;
  if (const auto fit = plausible ? rectifySolverGetHomographies(*solver) : std::nullopt) {
    InstallFit(set, *fit, inliers, size.width);
  } else {
    InstallIdentity(set, inliers, size.width);
  }
}

bool MakeDoWithoutMatches(RectificationSet& set, int32_t mode) {
  if (mode == kKelvaneVideoMode) return false;
  Install(set, {}, kBlindRange);
  return true;
}

bool ChooseSet(OnlineRectification& state, std::span<KelvaneMatch> matches, Size size,
               int32_t orientation, int32_t mode) {
  if (matches.size() < kMinMatchesToTry) return MakeDoWithoutMatches(state, mode);

  // From here on the baseline runs along x. The size stays that of the images.
  Point centre = {size.width / 2, size.height / 2};
  if (orientation % 2 != 0) {
    ExchangeAxes(matches);
    std::swap(centre.x, centre.y);
  }

  const std::optional<std::span<KelvaneMatch>> inliers = KeepInliers(matches);
  if (!inliers) return false;
  state.zoomX = state.zoomY = EstimateZoomRatio(*inliers, size.height);
  UndoZoom(*inliers, state.zoomX, centre);
  if (inliers->size() < kMinInliers) return MakeDoWithoutMatches(state, mode);

  if (AreAligned(*inliers)) {
    InstallIdentity(state, *inliers, size.width);
    return true;
  }
  if (mode == kKelvaneVideoMode) return FitWithHysteresis(state, *inliers, size);
  FitAfresh(state, *inliers, size);
  return true;
}

}  // namespace

bool RectifyFromMatches(OnlineRectification& state, std::span<KelvaneMatch> matches, Size size,
                        int32_t orientation, int32_t mode) {
  if (!ChooseSet(state, matches, size, orientation, mode)) return false;
  state.levels = state.dmax - state.dmin + 1;
  if (mode == kKelvaneVideoMode) state.needRectify = false;
  return true;
}

}  // namespace luvolens
