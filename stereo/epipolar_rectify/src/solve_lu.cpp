/*
 * Solves a small square system inside the caller's storage. The right side goes into x first, the
 * matrix is replaced by its triangular factors, and the recorded row swaps then let substitution
 * turn x into the solution without a second buffer.
 */
#include "stereo/epipolar_rectify/src/solve_lu.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "common/assertion.h"
#include "stereo/linear_algebra/linear_algebra.h"

namespace luvolens {
namespace {

// For each row, the one at or below it that took its place.
using Pivots = std::array<int, kMaxUnknowns>;

// Leaves the upper factor on and above the diagonal, and the lower one below it.
std::optional<Pivots> Factorise(TovMat& a) {
  const int size = static_cast<int>(a.rows);
  std::array<double, kMaxUnknowns> scales = {};
  for (int row = 0; row < size; ++row) {
    double largest = 0;
    for (int col = 0; col < size; ++col) largest = std::max(largest, std::abs(a(row, col)));
    // A row of zeros makes the matrix singular, and would lead to a division by zero in the next
    // line.
    if (largest == 0) return std::nullopt;
    scales[row] = 1 / largest;
  }

  Pivots pivots = {};
  for (int j = 0; j < size; ++j) {
    // Scaling keeps a row of large numbers from winning by size alone: of (10, 1000) and (1, 1),
    // the second becomes the pivot, as 1 beats 0.01.
    const auto merit = [&](int row) { return scales[row] * std::abs(a(row, j)); };
    int pivot = j;
    for (int row = j + 1; row < size; ++row) {
      if (merit(row) > merit(pivot)) pivot = row;
    }
    if (merit(pivot) == 0) return std::nullopt;

    KELVANE_tovSwapRows(a, j, pivot);
    // The old row j now lies at pivot, so its scale follows it; the slot at j is not read again.
    scales[pivot] = scales[j];
    pivots[j] = pivot;
    for (int row = j + 1; row < size; ++row) {
      a(row, j) /= a(j, j);
      for (int col = j + 1; col < size; ++col) a(row, col) -= a(row, j) * a(j, col);
    }
  }
  return pivots;
}

void Substitute(const TovMat& factors, const Pivots& pivots, std::span<double> x) {
  const int size = static_cast<int>(factors.rows);
  for (int row = 0; row < size; ++row) {
    // pivots[row] is never less than row, so a swap leaves the entries that are already solved
    // alone.
    std::swap(x[row], x[pivots[row]]);
    for (int col = 0; col < row; ++col) x[row] -= factors(row, col) * x[col];
  }
  for (int row = size - 1; row >= 0; --row) {
    for (int col = row + 1; col < size; ++col) x[row] -= factors(row, col) * x[col];
    x[row] /= factors(row, row);
  }
}

}  // namespace

bool solveLU(TovMat& a, std::span<const double> b, std::span<double> x) {
  // The report names the solver that this function serves.
  Require(a.rows == a.cols, "A->rows == A->cols",
          {"stereo/epipolar_rectify/src/rectify", 855, __func__});

  std::copy(b.begin(), b.end(), x.begin());
  const std::optional<Pivots> pivots = Factorise(a);
  if (pivots) Substitute(a, *pivots, x);
  return pivots.has_value();
}

}  // namespace luvolens
