/*
 * Verifies the singular value decomposition by its defining properties instead of stored results.
 * Random integer matrices of many shapes and ranks are factored, the factors are checked for order
 * and orthonormality, and their product is compared with the input. Fixed 3 x 3 cases then cover a
 * zero on the diagonal and the pseudo-inverse.
 */
#include "common/svd.h"

#include <algorithm>
#include <array>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace luvolens::test {
namespace {

// Adapts the outcome to the yes or no that the 3 x 3 helpers take from a decomposer.
bool PlainSvd(const SvdArrays<double>& arrays) {
  return DecomposeSingularValues(arrays) == SvdOutcome::kDone;
}

// A sum of `rank` outer products of small integers, among which zeroes are common.
template <typename Real>
std::vector<Real> IntegerMatrix(int m, int n, int rank, std::mt19937& random) {
  std::vector<Real> matrix(m * n);
  for (int term = 0; term < rank; ++term) {
    std::vector<int> factors(m + n);
    for (int& factor : factors) factor = std::array{-2, -1, 0, 0, 0, 1, 1, 3}[random() % 8];
    // The first m factors belong to rows and the other n to columns. With n = 3, element 5 is row
    // 1, column 2. Rank 0 adds nothing and leaves zeroes.
    for (int i = 0; i < m * n; ++i) matrix[i] += factors[i / n] * factors[m + i % n];
  }
  return matrix;
}

template <typename Real>
bool HasOrthonormalColumns(const MatrixOf<Real>& matrix, double tolerance) {
  for (uint32_t i = 0; i < matrix.cols; ++i) {
    for (uint32_t j = 0; j <= i; ++j) {
      double dot = 0;
      for (uint32_t k = 0; k < matrix.rows; ++k) dot += matrix(k, i) * matrix(k, j);
      // The negated comparison also rejects NaN, which would pass a plain test for a large error.
      if (!(std::abs(dot - (i == j)) < tolerance)) return false;
    }
  }
  return true;
}

template <typename Real>
void CheckDecomposition(const std::vector<Real>& input, int m, int n, double tolerance) {
  // The decomposition works in place, so u starts as a copy and the input stays intact for the
  // comparison.
  std::vector<Real> u = input, w(n), v(n * n), scratch(n);
  const SvdArrays<Real> arrays = {WrapMatrix(m, n, u.data()), w, WrapMatrix(n, n, v.data()),
                                  scratch};
  ASSERT_EQ(DecomposeSingularValues(arrays), SvdOutcome::kDone);
  ASSERT_TRUE(std::ranges::is_sorted(w, std::greater()) && w.back() >= 0);
  ASSERT_TRUE(HasOrthonormalColumns(arrays.u, tolerance));
  ASSERT_TRUE(HasOrthonormalColumns(arrays.v, tolerance));
  for (int i = 0; i < m * n; ++i) {
    double element = 0;
    for (int k = 0; k < n; ++k) element += arrays.u(i / n, k) * w[k] * arrays.v(i % n, k);
    // The error is measured against the largest singular value. For a zero matrix that is 0, so
    // the product must be exact.
    ASSERT_NEAR(element, input[i], tolerance * w[0]);
  }
}

template <typename Real>
void CheckEveryShapeAndRank(double tolerance) {
  std::mt19937 random(1);
  for (int m = 1; m <= 6; ++m) {
    for (int n = 1; n <= m; ++n) {
      for (int trial = 0; trial < 400; ++trial) {
        // The number of terms runs from 0 to n + 1, which covers deficient matrices as well as
        // full ones.
        const auto input = IntegerMatrix<Real>(m, n, trial % (n + 2), random);
        // A fatal failure only leaves the helper it occurs in, so this check is what ends the
        // sweep.
        ASSERT_NO_FATAL_FAILURE(CheckDecomposition(input, m, n, tolerance))
            << m << " x " << n << ": " << testing::PrintToString(input);
      }
    }
  }
}

TEST(Svd, FactorsMatricesOfEveryRankInDoublePrecision) { CheckEveryShapeAndRank<double>(1e-13); }

TEST(Svd, FactorsMatricesOfEveryRankInSinglePrecision) { CheckEveryShapeAndRank<float>(1e-5); }

TEST(Svd, AZeroAtTheTopOfTheDiagonalIsCancelled) {
  // The two nonzero columns have squared length 2 and dot product 1, so the squared singular
  // values are 3, 1 and 0.
  const Vector3 w = Decompose3<double>({0, 1, 0, 0, 1, 1, 0, 0, 1}, PlainSvd).w;
  EXPECT_NEAR(w[0], std::sqrt(3.0), 1e-14);
  EXPECT_NEAR(w[1], 1, 1e-14);
  EXPECT_NEAR(w[2], 0, 1e-14);
}

TEST(Svd, PseudoInverseIgnoresSmallSingularValues) {
  // In the second case 2 and 4e-5 are inverted, to 0.5 and 25000, while 1e-5 counts as zero. The
  // third has rank one, so its inverse is the transpose divided by 10, the sum of its squares.
  const std::pair<Matrix3, Matrix3> cases[] = {
      {{}, {}},
      {{0, 2, 0, 0, 0, 4e-5, 1e-5, 0, 0}, {0, 0, 0, 0.5, 0, 0, 0, 25000, 0}},
      {{1, 2, 0, 1, 2, 0, 0, 0, 0}, {0.1, 0.1, 0, 0.2, 0.2, 0, 0, 0, 0}},
      {{1, 2, 0, 0, 1, 0, 0, 0, 4}, {1, -2, 0, 0, 1, 0, 0, 0, 0.25}}};
  for (const auto& [matrix, expected] : cases) {
    const Matrix3 inverse = PseudoInverse3(matrix, PlainSvd);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(inverse[i], expected[i], 1e-6);
  }
}

}  // namespace
}  // namespace luvolens::test
