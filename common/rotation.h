// The steps of rotation conversions that rectification takes in single precision and the
// calibration reader in double. A rotation vector is the axis times the angle in radians.
#pragma once

#include <algorithm>
#include <cmath>

#include "common/matrix3.h"
#include "common/svd.h"

namespace luvolens {

// Turns by minus the first angle about x, then by minus the second about y, then by minus the third
// about z. `pi` is the caller's value for 180 degrees.
template <typename Real>
Matrix3Of<Real> TiltMatrix(const Vector3Of<Real>& degrees, double pi) {
  Vector3Of<Real> s;
  Vector3Of<Real> c;
  for (int i = 0; i < 3; ++i) {
    const double radians = degrees[i] / 180 * pi;
    s[i] = static_cast<Real>(-std::sin(radians));
    c[i] = static_cast<Real>(std::cos(radians));
  }
  // clang-format off
  return {c[1] * c[2], c[2] * s[0] * s[1] - s[2] * c[0], c[0] * s[1] * c[2] + s[0] * s[2],
          c[1] * s[2], s[2] * s[0] * s[1] + c[2] * c[0], c[0] * s[1] * s[2] - s[0] * c[2],
          -s[1],       s[0] * c[1],                      c[0] * c[1]};
  // clang-format on
}

// The orthogonal matrix nearest to a given one, read as a turn about an axis.
template <typename Real>
class NearestRotation {
 public:
  NearestRotation(const Matrix3Of<Real>& matrix, SvdFunction<Real> svd) {
    const Svd3<Real> factors = Decompose3(matrix, svd);
    r_ = Multiply3(factors.u, Transpose3(factors.v));
  }

  // The axis, times twice the sine of the angle.
  Vector3Of<Real> skew() const { return {r_[7] - r_[5], r_[2] - r_[6], r_[3] - r_[1]}; }
  Real sine() const { return Length3(skew()) / 2; }
  Real cosine() const { return std::clamp<Real>((r_[0] + r_[4] + r_[8] - 1) / 2, -1, 1); }
  Real angle() const { return static_cast<Real>(std::acos(double{cosine()})); }

  // Whether the angle is so near 0 or pi that skew() does not show the axis.
  bool HidesAxis() const { return sine() < kSmallestSine; }

  Vector3Of<Real> ToVector() const {
    if (!HidesAxis()) return Scale3(Scale3(skew(), 1 / (2 * sine())), angle());
    if (cosine() > 0) return {};

    const Vector3Of<Real> axis = HalfTurnAxis();
    const Real length = Length3(axis);  // 0 for the reflection through the origin.
    return length > 0 ? Scale3(axis, angle() / length) : axis;
  }

 private:
  static constexpr double kSmallestSine = 1e-5;

  // A half turn is 2 * axis * transpose(axis) - identity.
  Vector3Of<Real> HalfTurnAxis() const {
    const auto magnitude = [&](int i) { return std::sqrt(std::max<Real>((r_[4 * i] + 1) / 2, 0)); };
    const Real x = magnitude(0);
    const Real y = r_[1] < 0 ? -magnitude(1) : magnitude(1);
    const Real z = r_[2] < 0 ? -magnitude(2) : magnitude(2);

    // Signs taken from products with a small x cannot be trusted.
    const bool contradicted = x < std::abs(y) && x < std::abs(z) && (r_[5] > 0) != (y * z > 0);
    return {x, y, contradicted ? -z : z};
  }

  Matrix3Of<Real> r_;
};

}  // namespace luvolens
