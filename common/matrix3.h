// Vectors of three and 3 x 3 matrices, as values. Every sum is formed in index order, in the
// precision of its terms.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/assertion.h"

namespace luvolens {

// Does small fixed-size linear algebra for float and double on plain arrays that are passed and
// returned by value. A matrix is nine numbers, row after row, so element (row, col) sits at 3 *
// row + col, and the CheckedIndex3 overloads verify indices before they are used that way. Lengths
// and matrix-vector products are built on Dot3, and inversion on Determinant3. A matrix whose
// determinant is within kVanishing of 0 is treated as having no inverse.
template <typename Real>
using Vector3Of = std::array<Real, 3>;

// Row by row.
template <typename Real>
using Matrix3Of = std::array<Real, 9>;

using Vector3 = Vector3Of<double>;
using Vector3f = Vector3Of<float>;
using Matrix3 = Matrix3Of<double>;
using Matrix3f = Matrix3Of<float>;

// Determinants, lengths and singular values this small count as 0, in either precision.
inline constexpr double kVanishing = std::numeric_limits<double>::epsilon();

inline int CheckedIndex3(int row, const AssertionSite& site) {
  // The cast turns a negative index into a huge one, -1 into 4294967295, so one comparison rejects
  // both ends.
  Require(static_cast<uint32_t>(row) < 3, "(unsigned int)row < 3", site);
  return row;
}

inline int CheckedIndex3(int row, int col, const AssertionSite& site) {
  Require(static_cast<uint32_t>(row) < 3 && static_cast<uint32_t>(col) < 3,
          "(unsigned int)row < 3 && (unsigned int)col < 3", site);
  return 3 * row + col;
}

template <typename Real>
constexpr Real Dot3(const Vector3Of<Real>& a, const Vector3Of<Real>& b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

template <typename Real>
constexpr Vector3Of<Real> Cross3(const Vector3Of<Real>& a, const Vector3Of<Real>& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

template <typename Real>
Real Length3(const Vector3Of<Real>& v) {
  return std::sqrt(Dot3(v, v));
}

// The vector must have a length.
template <typename Real>
Vector3Of<Real> Normalize3(const Vector3Of<Real>& v) {
  // A length of 0 would turn the components into not-a-number, so it has to be ruled out before
  // the call.
  const Real length = Length3(v);
  return {v[0] / length, v[1] / length, v[2] / length};
}

// The factor must have the vector's own element type: a Vector3f with a double factor does not
// compile.
template <typename Real>
constexpr Vector3Of<Real> Scale3(const Vector3Of<Real>& v, Real factor) {
  return {v[0] * factor, v[1] * factor, v[2] * factor};
}

template <typename Real>
constexpr Vector3Of<Real> ScaleAdd3(const Vector3Of<Real>& v, Real factor, Real addend) {
  return {v[0] * factor + addend, v[1] * factor + addend, v[2] * factor + addend};
}

template <typename Real>
constexpr Matrix3Of<Real> Zero3() {
  return {};
}

template <typename Real>
constexpr Matrix3Of<Real> Identity3() {
  return {1, 0, 0, 0, 1, 0, 0, 0, 1};
}

template <typename Real>
constexpr Real Determinant3(const Matrix3Of<Real>& a) {
  return a[0] * a[4] * a[8] + a[1] * a[5] * a[6] + a[2] * a[3] * a[7] - a[0] * a[5] * a[7] -
         a[1] * a[3] * a[8] - a[2] * a[4] * a[6];
}

template <typename Real>
constexpr Matrix3Of<Real> Transpose3(const Matrix3Of<Real>& a) {
  return {a[0], a[3], a[6], a[1], a[4], a[7], a[2], a[5], a[8]};
}

template <typename Real>
constexpr Matrix3Of<Real> Add3(Matrix3Of<Real> a, const Matrix3Of<Real>& b) {
  for (int i = 0; i < 9; ++i) a[i] += b[i];
  return a;
}

template <typename Real>
constexpr Matrix3Of<Real> Multiply3(const Matrix3Of<Real>& a, const Matrix3Of<Real>& b) {
  // Starts without values, and the loops set all nine. Being separate from the factors, it leaves
  // them intact until the last sum is formed.
  Matrix3Of<Real> product;
  // `row` is the index of the row's first element: 0, 3 or 6.
  for (int row = 0; row < 9; row += 3) {
    for (int col = 0; col < 3; ++col) {
      product[row + col] = a[row] * b[col] + a[row + 1] * b[3 + col] + a[row + 2] * b[6 + col];
    }
  }
  return product;
}

// a * v.
template <typename Real>
constexpr Vector3Of<Real> Transform3(const Matrix3Of<Real>& a, const Vector3Of<Real>& v) {
  return {Dot3({a[0], a[1], a[2]}, v), Dot3({a[3], a[4], a[5]}, v), Dot3({a[6], a[7], a[8]}, v)};
}

template <typename Real>
bool IsInvertible3(const Matrix3Of<Real>& a) {
  // The limit is absolute, so scale matters: a diagonal of three 1e-6 has determinant 1e-18 and
  // counts as singular. A not-a-number determinant fails the comparison as well.
  return std::abs(Determinant3(a)) > kVanishing;
}

// The identity when there is no inverse.
template <typename Real>
Matrix3Of<Real> Inverse3(const Matrix3Of<Real>& a) {
  // The result does not tell this case apart from a true identity; a caller that must know asks
  // IsInvertible3.
  if (!IsInvertible3(a)) return Identity3<Real>();

  const Real scale = 1 / Determinant3(a);
  const auto cofactor = [&](int i, int j, int k, int l) {
    return (a[i] * a[j] - a[k] * a[l]) * scale;
  };
  // These are the cofactors in transposed order, and the order of the two products carries the
  // sign. For a diagonal of 2, 4, 5 the scale is 1 / 40 and the first entry is (4 * 5 - 0) / 40 =
  // 0.5.
  return {cofactor(4, 8, 5, 7), cofactor(2, 7, 1, 8), cofactor(1, 5, 2, 4),
          cofactor(5, 6, 3, 8), cofactor(0, 8, 2, 6), cofactor(2, 3, 0, 5),
          cofactor(3, 7, 4, 6), cofactor(1, 6, 0, 7), cofactor(0, 4, 1, 3)};
}

}  // namespace luvolens
