// Damped least squares on the residuals of the epipolar model. Matches pin some parameters down
// only weakly, so the descent is biased toward small angles and stops before it drifts.
#pragma once

#include <array>
#include <span>

#include "common/matrix.h"
#include "stereo/epipolar_rectify/src/rectify.h"

namespace luvolens {

// The equations of one step, for the first `unknowns` entries.
struct NormalEquations {
  int unknowns = kParamCount;
  std::array<double, kParamCount* kParamCount> elements = {};
  RectifyParams gradient = {};

  TovMat matrix() { return WrapMatrix(unknowns, unknowns, elements.data()); }
  double diagonal(int index) const { return elements[index * unknowns + index]; }
};

// Notes in the solver the parameters that hardly move any residual, and returns the equations
// without them.
NormalEquations rectifyFixParams(RectifySolver& solver, const NormalEquations& full);

// A step for all parameters from one for the free ones.
RectifyParams rectifyExpandStep(const RectifySolver& solver, std::span<const double> freeStep);

// Descends from all-zero parameters until the root mean square of the residuals is below `target`
// or progress ends, and sets the solver's parameters and residuals. False when memory runs out.
[[nodiscard]] bool levenbergMarquardt(RectifySolver& solver, double target, int stepLimit);

}  // namespace luvolens
