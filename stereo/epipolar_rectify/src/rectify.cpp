/*
 * Fits the epipolar model to a solver's matches, then grades the answer by how far two of its
 * parameters stray from zero. A fit stores the matches and the size in the solver, runs the
 * minimiser on that same object, and derives the homographies from the parameters it leaves. The
 * best residual belongs to the caller, so several fits can compete for it.
 */
#include "stereo/epipolar_rectify/src/rectify.h"

#include <cmath>
#include <cstdio>

#include "stereo/epipolar_rectify/src/levenberg_marquardt.h"

namespace luvolens {
namespace {

constexpr size_t kMinSolverMatches = kParamCount + 1;  // More than the model has parameters.
constexpr double kTargetResidual = 0.1;
constexpr int kStepLimit = 100;

constexpr double kMaxLeftRoll = 0.1;
constexpr double kMaxFocalExponent = 0.4;
constexpr double kMaxFocalExponentOfBest = 0.1;

}  // namespace

OwnedRectifySolver rectifySolverCreate() {
  return OwnedRectifySolver(MakeOwned<RectifySolver>().release());
}

void rectifySolverRelease(RectifySolver* solver) { Owned<RectifySolver>(solver).reset(); }

void rectifySolverRun(RectifySolver& solver) {
  solver.status = levenbergMarquardt(solver, kTargetResidual, kStepLimit);
  if (solver.status) solver.homographies = rectifyFinalize(solver.size, solver.params);
}

FitVerdict rectifySolverFit(RectifySolver* solver, std::span<const KelvaneMatch> matches, Size size,
                            float& bestResidual) {
  if (solver == nullptr || matches.size() < kMinSolverMatches || size.width < 1 ||
      size.height < 1) {
    return FitVerdict::kRejected;
  }
  solver->matches = matches;
  solver->size = size;
  rectifySolverRun(*solver);
  // There are no parameters to judge after such a run, and the getter returns nothing for it.
  if (!solver->status) return FitVerdict::kAcceptable;

  const double roll = std::abs(solver->params[kLeftRoll]);
  const double focalExponent = std::abs(solver->params[kFocalExponent]);
  if (roll > kMaxLeftRoll || focalExponent > kMaxFocalExponent) {
    std::puts("Rotatin angle is too big, maybe error!");
    return FitVerdict::kRejected;
  }
  // A focal exponent of 0.2 passes the limit above but is too far from 0 to be the best, however
  // small the residual.
  if (roll < kMaxLeftRoll && focalExponent < kMaxFocalExponentOfBest &&
      solver->residual < bestResidual) {
    bestResidual = static_cast<float>(solver->residual);
    return FitVerdict::kNewBest;
  }
  return FitVerdict::kAcceptable;
}

std::optional<Homographies> rectifySolverGetHomographies(const RectifySolver& solver) {
  if (!solver.status) return std::nullopt;
  return solver.homographies;
}

}  // namespace luvolens
