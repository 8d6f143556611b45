// The singular value decomposition (Golub and Reinsch), and what 3 x 3 matrices gain from it.
#pragma once

#include <cmath>
#include <limits>
#include <span>

#include "common/matrix.h"
#include "common/matrix3.h"

namespace luvolens {

// The arrays of one decomposition, input = u * diag(w) * transpose(v). All belong to the caller.
template <typename Real>
struct SvdArrays {
  MatrixOf<Real> u;     // m x n. Holds the input, which orthonormal columns replace.
  std::span<Real> w;    // n values, none negative, the largest first.
  MatrixOf<Real> v;     // n x n.
  std::span<Real> rv1;  // n values of scratch.
};

enum class SvdOutcome {
  kDone,
  kTooFewRows,     // m < n. Nothing is written.
  kNoConvergence,  // The arrays hold a partly diagonal form.
};

// For those callers that report kTooFewRows on standard error.
inline constexpr char kTooFewRowsMessage[] = "#rows must be > #cols \n";

// Not guarded against overflow, but against underflow: the sweeps over a singular matrix get down
// to such values, and a rotation made from a vanished length would not be one.
template <typename Real>
Real Hypotenuse(Real a, Real b) {
  const Real squares = a * a + b * b;
  return squares < std::numeric_limits<Real>::min() ? std::hypot(a, b) : std::sqrt(squares);
}

// For float and double.
template <typename Real>
[[nodiscard]] SvdOutcome DecomposeSingularValues(const SvdArrays<Real>& arrays,
                                                 Real (*hypotenuse)(Real, Real) = Hypotenuse<Real>);

// A component's own form of the decomposition; true on success.
template <typename Real>
using SvdFunction = bool (*)(const SvdArrays<Real>&);

template <typename Real>
struct Svd3 {
  Matrix3Of<Real> u;
  Vector3Of<Real> w;
  Matrix3Of<Real> v;
};

// Takes whatever `svd` arrives at, converged or not.
template <typename Real>
Svd3<Real> Decompose3(const Matrix3Of<Real>& matrix, SvdFunction<Real> svd) {
  Svd3<Real> result = {.u = matrix, .w = {}, .v = {}};
  Vector3Of<Real> scratch;
  svd({WrapMatrix(3, 3, result.u.data()), result.w, WrapMatrix(3, 3, result.v.data()), scratch});
  return result;
}

// Singular values below 1e-5 of the largest count as 0.
Matrix3 PseudoInverse3(const Matrix3& matrix, SvdFunction<double> svd);

}  // namespace luvolens
