/*
 * Covers the numerical side of rectification from the bottom up: residuals and their Jacobian, the
 * homographies, the linear solver, the reduction of the normal equations and the whole descent.
 * Matches come from cameras turned by known parameters, so the residuals at those parameters are
 * zero up to rounding. A fit returns a verdict and lowers the caller's best residual when it is a
 * new best. Its homographies are to be had only after a completed run.
 */
#include "stereo/epipolar_rectify/src/rectify.h"

#include <gtest/gtest.h>

#include "matches.h"
#include "stereo/epipolar_rectify/src/levenberg_marquardt.h"
#include "stereo/epipolar_rectify/src/solve_lu.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

constexpr RectifyParams kTurned = {0.04, -0.03, 0.02, -0.05, 0.06, 0.1};

std::vector<double> Residuals(const std::vector<KelvaneMatch>& matches,
                              const RectifyParams& params) {
  std::vector<double> values(matches.size());
  // The view borrows the vector's storage, so rectifyResiduals writes straight into `values`.
  TovVector view = {.rows = static_cast<uint32_t>(values.size()), .data = values.data()};
  rectifyResiduals(matches, kWorkSize, params, view);
  return values;
}

TEST(EpipolarModel, ResidualsAreSampsonDistances) {
  // Without rotation the rows differ by 3. The error is shared between the two points, which
  // divides it by the root of 1 + 1.
  EXPECT_NEAR(Residuals({{100, 50, 90, 53}}, {})[0], 3 / std::sqrt(2), 1e-9);
  // The matches are stored as floats, so even at the true parameters the residuals do not vanish
  // entirely.
  for (const double residual : Residuals(MatchesSeenBy(kTurned), kTurned)) {
    EXPECT_NEAR(residual, 0, 1e-4);
  }
}

TEST(EpipolarModel, TheJacobianEqualsFiniteDifferences) {
  // These matches do not fit kTurned, so the derivatives are checked away from the solution, where
  // the residuals are not zero.
  const std::vector<KelvaneMatch> matches = MatchesSeenBy({}, 5);
  std::vector<double> elements(matches.size() * kParamCount);
  TovMat jacobian = WrapMatrix(matches.size(), kParamCount, elements.data());
  rectifyJacobian(matches, kWorkSize, kTurned, jacobian);
  for (int k = 0; k < kParamCount; ++k) {
    RectifyParams above = kTurned, below = kTurned;
    // A central difference: 1e-6 to either side, hence the division by 2e-6.
    above[k] += 1e-6;
    below[k] -= 1e-6;
    const std::vector<double> high = Residuals(matches, above), low = Residuals(matches, below);
    for (uint32_t i = 0; i < jacobian.rows; ++i) {
      ASSERT_NEAR(jacobian(i, k), (high[i] - low[i]) / 2e-6, 1e-5) << "parameter " << k;
    }
  }
}

TEST(EpipolarModel, TheHomographiesKeepTheCentre) {
  const Homographies rectify = rectifyFinalize(kWorkSize, kTurned);
  // (200, 150) is the middle of the 400 x 300 frame. The left homography keeps both of its
  // coordinates; for the right one only the column is checked.
  EXPECT_NEAR(MapThrough(rectify.left, 200, 150)[0], 200, 1e-9);
  EXPECT_NEAR(MapThrough(rectify.left, 200, 150)[1], 150, 1e-9);
  EXPECT_NEAR(MapThrough(rectify.right, 200, 150)[0], 200, 1e-9);
}

TEST(SolveLU, PivotsAndGivesTheRightHandSideWhenSingular) {
  // The first matrix has a zero in its top left corner, so elimination needs a row exchange. Its
  // solution 1, 2, 3 checks out as 2 * 2 + 3 = 7, 1 + 3 = 4 and 8 + 8 - 12 = 4. The second has a
  // row of zeros and the third repeats its first row doubled; for both, the right-hand side comes
  // back as x.
  const struct {
    Matrix3 a;
    bool solvable;
    Vector3 x;
  } cases[] = {{{0, 2, 1, 1, 0, 1, 8, 4, -4}, true, {1, 2, 3}},
               {{1, 2, 3, 0, 0, 0, 4, 5, 6}, false, {7, 4, 4}},
               {{1, 2, 3, 2, 4, 6, 4, 0, 1}, false, {7, 4, 4}}};
  // `auto` copies the case, because WrapMatrix needs elements that may be written.
  for (auto [a, solvable, expected] : cases) {
    TovMat matrix = WrapMatrix(3, 3, a.data());
    Vector3 x = {};
    EXPECT_EQ(solveLU(matrix, Vector3{7, 4, 4}, x), solvable);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(x[i], expected[i], 1e-12);
  }
}

TEST(SolveLUDeathTest, AssertsASquareMatrix) {
  // The matrix has no elements, so the assertion has to come before any access to them.
  TovMat matrix = {.rows = 2, .cols = 3};
  EXPECT_DEATH(static_cast<void>(solveLU(matrix, {}, {})),
               "rectify:855: solveLU: .*A->rows == A->cols");
}

TEST(RectifySolver, HoldsParametersWithoutEffectFixed) {
  NormalEquations full = {.gradient = {10, 11, 12, 13, 14, 15}};
  // Element (r, c) becomes 6r + c, so a moved element tells where it came from. The diagonal
  // element of parameter 0 is thereby zero, and the next line makes that of parameter 3 tiny; both
  // parameters are to be held fixed.
  for (int i = 0; i < 36; ++i) full.elements[i] = i;
  full.matrix()(3, 3) = 1e-8;

  RectifySolver solver;
  NormalEquations reduced = rectifyFixParams(solver, full);
  ASSERT_EQ(reduced.unknowns, 4);
  // Parameters 1, 2, 4 and 5 remain, so row 2, column 1 of the reduced matrix is row 4, column 2
  // of the full one, with the value 26. Expanding puts zeros back in the places of 0 and 3.
  EXPECT_EQ(reduced.matrix()(2, 1), full.matrix()(4, 2));
  EXPECT_EQ(rectifyExpandStep(solver, reduced.gradient), (RectifyParams{0, 11, 12, 0, 14, 15}));
}

// The descent stops early by design, so where it ends depends on every one of its constants.
TEST(RectifySolver, DescendsToKnownSolutionsAndJudgesThem) {
  // A residual below the best of 0.5 does not suffice for a new best: 0.045896 is merely
  // acceptable and 0.085500 is rejected, so the verdict weighs more than the residual. 0.614506 is
  // acceptable although it is above the best.
  const struct {
    RectifyParams cameras;
    FitVerdict verdict;
    double residual, leftRoll;
  } cases[] = {{{}, FitVerdict::kNewBest, 0, 0},
               {{0, 0, 0.01, 0, -0.03, 0}, FitVerdict::kNewBest, 0.154272, 0.011225},
               {{0, 0, 0, 0.3, 0, -0.3}, FitVerdict::kNewBest, 0.058045, -0.001140},
               {{0, 0, 0.1, 0.2, 0, -0.8}, FitVerdict::kAcceptable, 0.614506, -0.035127},
               {{0, 0, 0.2, 0, 0, -0.3}, FitVerdict::kAcceptable, 0.045896, 0.000402},
               {{0, 0, 0.3, 0, 0, -0.8}, FitVerdict::kRejected, 0.085500, -0.001523},
               {{0, 0.5, 0, 0, 0.5, 0}, FitVerdict::kRejected, 1.061837, 0.123917}};
  for (const auto& [cameras, verdict, residual, leftRoll] : cases) {
    const std::vector<KelvaneMatch> matches = MatchesSeenBy(cameras);
    RectifySolver solver;
    float best = 0.5;
    EXPECT_EQ(rectifySolverFit(&solver, matches, kWorkSize, best), verdict) << residual;
    EXPECT_NEAR(solver.residual, residual, 1e-4);
    EXPECT_NEAR(solver.params[kLeftRoll], leftRoll, 1e-5);
    // Verdicts other than kNewBest leave the caller's 0.5 as it was.
    EXPECT_NEAR(best, verdict == FitVerdict::kNewBest ? residual : 0.5, 1e-4);
  }
}

TEST(RectifySolver, RejectsTooLittleInputWithoutRunning) {
  const std::vector<KelvaneMatch> matches = MatchesSeenBy({});
  const std::span<const KelvaneMatch> six = std::span(matches).first(6);
  RectifySolver solver;
  float best = 1;
  // The three calls lack a solver, enough matches and a frame height in turn. The solver given to
  // the last two has not run and so has no homographies.
  EXPECT_EQ(rectifySolverFit(nullptr, matches, kWorkSize, best), FitVerdict::kRejected);
  EXPECT_EQ(rectifySolverFit(&solver, six, kWorkSize, best), FitVerdict::kRejected);
  EXPECT_EQ(rectifySolverFit(&solver, matches, {400, 0}, best), FitVerdict::kRejected);
  EXPECT_FALSE(rectifySolverGetHomographies(solver));
}

TEST(RectifySolver, ARunWithoutMemoryIsNoNewBest) {
  const std::vector<KelvaneMatch> matches = MatchesSeenBy({}, 0.5);
  ForEachShortage(Resource::kMemory, [&](Shortage& shortage) {
    RectifySolver solver;
    float best = 5;
    const FitVerdict verdict = rectifySolverFit(&solver, matches, kWorkSize, best);
    // A struck run still returns kAcceptable, so the verdict alone does not tell that there is a
    // solution. The caller has to check the result of rectifySolverGetHomographies as well.
    EXPECT_EQ(verdict, shortage.struck() ? FitVerdict::kAcceptable : FitVerdict::kNewBest);
    EXPECT_EQ(best == 5, shortage.struck());
    EXPECT_EQ(!rectifySolverGetHomographies(solver), shortage.struck());
  });
}

}  // namespace
}  // namespace luvolens::test
