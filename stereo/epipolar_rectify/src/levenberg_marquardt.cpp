#include "stereo/epipolar_rectify/src/levenberg_marquardt.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "common/status.h"
#include "stereo/epipolar_rectify/src/solve_lu.h"
#include "stereo/linear_algebra/linear_algebra.h"

namespace luvolens {
namespace {

static_assert(kParamCount <= kMaxUnknowns);

constexpr double kNegligibleCurvature = 1e-9;  // As a share of the largest.
constexpr double kVanishingGradient = 1e-15;   // Squared.
constexpr double kTolerance = 1e-5;

constexpr double kFirstDamping = 0.1;  // As a share of the largest curvature.
constexpr double kLeastDampingChange = 0.3333;

// What a rejected step multiplies the damping by; it doubles with each one in a row. Until a step
// has been accepted, the first few rejections thus lower the damping.
constexpr double kFirstDampingGrowth = 0.1;
constexpr double kDampingGrowth = 2;

// Each step takes this share off the left camera's roll, to keep the main image upright.
constexpr double kRollDecay = 0.2;

// Once the fit is close, a step must pay its way. The gains are per match, in squared pixels.
constexpr double kLeastGain = 0.001;
constexpr double kLeastGainOfSwing = 0.1;
constexpr double kLargeAngle = 0.1;
constexpr double kLargeSwing = 0.025;

double SquaredLength(const RectifyParams& v) {
  return std::inner_product(v.begin(), v.end(), v.begin(), 0.0);
}

double LargestCurvature(const NormalEquations& equations) {
  double largest = 0;
  for (int i = 0; i < equations.unknowns; ++i) largest = std::max(largest, equations.diagonal(i));
  return largest;
}

bool IsFixed(const RectifySolver& solver, int param) {
  return std::count(solver.fixedIndex.begin(), solver.fixedIndex.begin() + solver.fixedCount,
                    param);
}

// The storage that grows with the number of matches.
struct MatchTables {
  explicit MatchTables(uint32_t count)
      : residuals(AllocateVector(kDefaultMemoryHandle, count)),
        jacobian(AllocateMatrix<double>(kDefaultMemoryHandle, count, kParamCount)),
        transposed(AllocateMatrix<double>(kDefaultMemoryHandle, kParamCount, count)) {}

  explicit operator bool() const { return residuals && jacobian && transposed; }

  OwnedMatrix<TovVector> residuals;
  OwnedMatrix<TovMat> jacobian;
  OwnedMatrix<TovMat> transposed;
};

// Moves the solver's parameters. The cost is the sum of the squared residuals.
class Descent {
 public:
  Descent(RectifySolver& solver, MatchTables& tables)
      : solver_(solver), tables_(tables), count_(tables.residuals->rows) {
    MoveTo({}, CostAt({}));
    damping_ = kFirstDamping * LargestCurvature(equations_);
  }

  double residual() const { return std::sqrt(cost_ / count_); }

  bool HasReached(double target) const {
    return cost_ < target * target * count_ || SquaredLength(gradient_) < kVanishingGradient;
  }

  // Tries one step. False when no further one is worth trying.
  bool Advance() {
    const RectifyParams& params = solver_.params;
    const RectifyParams step = DampedStep();
    const double scale = params[kFocalExponent] * params[kFocalExponent];
    if (SquaredLength(step) < (scale + kTolerance) * kTolerance) return false;

    RectifyParams trial;
    for (int k = 0; k < kParamCount; ++k) trial[k] = params[k] - step[k];
    trial[kLeftRoll] -= kRollDecay * params[kLeftRoll];
    const double trialCost = CostAt(trial);
    if (std::abs(cost_ - trialCost) < (cost_ + kTolerance) * kTolerance) return false;

    const double gainRatio = (cost_ - trialCost) / PredictedGain(step);
    if (!(gainRatio > 0)) {  // Not-a-number is no gain either.
      damping_ *= dampingGrowth_;
      dampingGrowth_ *= 2;
      return true;
    }
    if (isClose_ && !PaysItsWay(trial, trialCost)) {
      cost_ = trialCost;  // The reported residual is that of the step not taken.
      return false;
    }

    isClose_ = isClose_ || trialCost <= std::floor(2 * count_ / 3);
    MoveTo(trial, trialCost);
    const double surplus = 2 * gainRatio - 1;
    damping_ *= std::max(1 - surplus * surplus * surplus, kLeastDampingChange);
    dampingGrowth_ = kDampingGrowth;
    return true;
  }

 private:
  double CostAt(const RectifyParams& params) {
    rectifyResiduals(solver_.matches, solver_.size, params, *tables_.residuals);
    return KELVANE_tovvNorm2(*tables_.residuals);
  }

  // The table of residuals must be that of `params`.
  void MoveTo(const RectifyParams& params, double cost) {
    solver_.params = params;
    cost_ = cost;
    rectifyJacobian(solver_.matches, solver_.size, params, *tables_.jacobian);
    KELVANE_tovGetTranspose(tables_.jacobian.get(), tables_.transposed.get());

    NormalEquations full;
    TovMat matrix = full.matrix();
    TovVector gradient = {.rows = kParamCount, .data = full.gradient.data()};
    KELVANE_tovMatMul(tables_.transposed.get(), tables_.jacobian.get(), &matrix);
    KELVANE_tovMatMulVector(*tables_.transposed, *tables_.residuals, gradient);
    gradient_ = full.gradient;
    equations_ = rectifyFixParams(solver_, full);
  }

  // To be subtracted. Singular equations give the gradient, which is judged like any other step.
  RectifyParams DampedStep() const {
    NormalEquations damped = equations_;
    TovMat matrix = damped.matrix();
    for (int i = 0; i < damped.unknowns; ++i) matrix(i, i) += damping_;

    RectifyParams storage;
    const std::span<double> step = std::span(storage).first(damped.unknowns);
    DropResult(solveLU(matrix, std::span(damped.gradient).first(step.size()), step),
               Unread::kFailureServesToo);
    return rectifyExpandStep(solver_, step);
  }

  double PredictedGain(const RectifyParams& step) const {
    double gain = 0;
    for (int k = 0; k < kParamCount; ++k) {
      gain += 0.5 * step[k] * (damping_ * step[k] + gradient_[k]);
    }
    return gain;
  }

  // A step that swings a large angle further out has to gain more than others.
  bool PaysItsWay(const RectifyParams& trial, double trialCost) const {
    const double gain = cost_ - trialCost;
    if (std::abs(std::trunc(gain)) <= kLeastGain * count_) return false;

    bool swings = false;
    for (int k = 0; k < kFocalExponent; ++k) {
      const double angle = std::abs(trial[k]);
      swings |= angle > kLargeAngle && angle - std::abs(solver_.params[k]) > kLargeSwing;
    }
    return !swings || gain >= kLeastGainOfSwing * std::max(trialCost, count_);
  }

  RectifySolver& solver_;
  MatchTables& tables_;
  const double count_;  // Of the matches.

  double cost_ = 0;
  RectifyParams gradient_ = {};  // For all parameters.
  NormalEquations equations_;    // For the free ones.
  double damping_ = 0;
  double dampingGrowth_ = kFirstDampingGrowth;
  bool isClose_ = false;  // Whether the cost has been down to two thirds per match.
};

}  // namespace

NormalEquations rectifyFixParams(RectifySolver& solver, const NormalEquations& full) {
  const double negligible = kNegligibleCurvature * LargestCurvature(full);
  std::array<int, kParamCount> freeIndex = {};
  NormalEquations reduced = {.unknowns = 0};
  solver.fixedCount = 0;
  for (int k = 0; k < full.unknowns; ++k) {
    if (full.diagonal(k) > negligible) {
      freeIndex[reduced.unknowns++] = k;
    } else {
      solver.fixedIndex[solver.fixedCount++] = k;
    }
  }

  const TovMat matrix = reduced.matrix();
  for (int row = 0; row < reduced.unknowns; ++row) {
    reduced.gradient[row] = full.gradient[freeIndex[row]];
    for (int col = 0; col < reduced.unknowns; ++col) {
      matrix(row, col) = full.elements[freeIndex[row] * full.unknowns + freeIndex[col]];
    }
  }
  return reduced;
}

RectifyParams rectifyExpandStep(const RectifySolver& solver, std::span<const double> freeStep) {
  RectifyParams step = {};
  auto next = freeStep.begin();
  for (int k = 0; k < kParamCount; ++k) {
    if (!IsFixed(solver, k)) step[k] = *next++;
  }
  return step;
}

bool levenbergMarquardt(RectifySolver& solver, double target, int stepLimit) {
  MatchTables tables(solver.matches.size());
  if (!tables) return false;

  Descent descent(solver, tables);
  for (int step = 0; step < stepLimit; ++step) {
    if (descent.HasReached(target) || !descent.Advance()) break;
  }
  solver.residual = descent.residual();
  return true;
}

}  // namespace luvolens
