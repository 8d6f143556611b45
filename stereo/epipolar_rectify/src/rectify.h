// Fits the epipolar model to matches, and judges the result.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "common/geometry.h"
#include "common/memory.h"
#include "stereo/epipolar_rectify/src/epipolar_model.h"
#include "stereo/surf_matcher/surf_matcher.h"

namespace luvolens {

// Serves one fit.
struct RectifySolver {
  std::span<const KelvaneMatch> matches;
  Size size;

  // The parameters that the current step leaves alone, in ascending order.
  std::array<int, kParamCount> fixedIndex = {};
  int fixedCount = 0;

  bool status = false;  // Whether the run has produced what follows.
  double residual = 0;  // Root mean square, in pixels.
  RectifyParams params = {};
  Homographies homographies;
};

enum class FitVerdict { kRejected = 0, kAcceptable = 1, kNewBest = 2 };

// Accepts null.
void rectifySolverRelease(RectifySolver* solver);

using OwnedRectifySolver = Handle<RectifySolver, rectifySolverRelease>;

// The result is null when memory runs out.
[[nodiscard]] OwnedRectifySolver rectifySolverCreate();

// Rejects a null solver, fewer than 7 matches, an empty size and, with a message, a solution that
// is far from the calibration. One that is close to it and has a residual below `bestResidual` is
// the new best, and its residual is stored there. A run that lacked memory is acceptable, but has
// no homographies.
[[nodiscard]] FitVerdict rectifySolverFit(RectifySolver* solver,
                                          std::span<const KelvaneMatch> matches, Size size,
                                          float& bestResidual);

// Fits the matches that the solver holds.
void rectifySolverRun(RectifySolver& solver);

std::optional<Homographies> rectifySolverGetHomographies(const RectifySolver& solver);

}  // namespace luvolens
