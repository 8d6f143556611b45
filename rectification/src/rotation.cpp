/*
 * Converts between rotation vectors, 3 x 3 matrices and tilt angles in degrees, with optional
 * Jacobians for the first two. Matrices are stored row by row, and row i of a Jacobian belongs to
 * component i of the vector. Rodrigues' formula leads from vector to matrix, and the nearest
 * rotation leads back. Tilt angles always pass through a matrix. Where the angle is too small to
 * yield an axis, or the sine too small to divide by, separate branches take over.
 */
#include "rectification/rotation.h"

#include <algorithm>
#include <cmath>

#include "common/rotation.h"
#include "rectification/linear_algebra.h"

namespace luvolens {
namespace {

constexpr double kTiltPi = 3.141592647;  // What 180 degrees of tilt stand for; just below pi.

constexpr Matrix3f kIdentity = Identity3<float>();
constexpr std::array<Vector3f, 3> kAxes = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// The matrix that takes v to the cross product of u and v.
Matrix3f CrossMatrix(const Vector3f& u) { return {0, -u[2], u[1], u[2], 0, -u[0], -u[1], u[0], 0}; }

Matrix3f OuterProduct(const Vector3f& a, const Vector3f& b) {
  Matrix3f product;
  // k / 3 is the row and k % 3 the column.
  for (int k = 0; k < 9; ++k) product[k] = a[k / 3] * b[k % 3];
  return product;
}

// Both conversions have Jacobians of this form near the identity.
RotationJacobian CrossJacobian(float weight) {
  return {CrossMatrix({weight, 0, 0}), CrossMatrix({0, weight, 0}), CrossMatrix({0, 0, weight})};
}

// The terms of Rodrigues' formula.
struct Turn {
  // Must have unit length, or the result is no rotation.
  Vector3f axis;
  float sine;
  float cosine;
  float perAngle;
};

// A quarter turn about z has sine 1 and cosine 0, which gives the rows 0 -1 0, 1 0 0 and 0 0 1, so
// x goes to y.
Matrix3f MatrixOfTurn(const Turn& turn) {
  const Matrix3f outer = OuterProduct(turn.axis, turn.axis);
  const Matrix3f cross = CrossMatrix(turn.axis);
  Matrix3f matrix;
  for (int k = 0; k < 9; ++k) {
    matrix[k] = turn.cosine * kIdentity[k] + (1 - turn.cosine) * outer[k] + turn.sine * cross[k];
  }
  return matrix;
}

RotationJacobian MatrixJacobian(const Turn& turn) {
  // Binds by position, so reordering the fields of Turn would silently swap the sine and the
  // cosine.
  const auto [u, s, c, perAngle] = turn;
  const Matrix3f outer = OuterProduct(u, u);
  const Matrix3f cross = CrossMatrix(u);
  RotationJacobian jacobian;
  for (int i = 0; i < 3; ++i) {
    const Matrix3f outerSlope = Add3(OuterProduct(kAxes[i], u), OuterProduct(u, kAxes[i]));
    const Matrix3f crossSlope = CrossMatrix(kAxes[i]);
    for (int k = 0; k < 9; ++k) {
      // Moving component i changes the angle by u[i] and the axis by (kAxes[i] - u[i] * u) *
      // perAngle. The slopes above leave out the part along u; the subtractions in the factors of
      // `outer` and `cross` put it in.
      jacobian[i][k] = -s * u[i] * kIdentity[k] + (s - 2 * (1 - c) * perAngle) * u[i] * outer[k] +
                       (1 - c) * perAngle * outerSlope[k] + (c - s * perAngle) * u[i] * cross[k] +
                       s * perAngle * crossSlope[k];
    }
  }
  return jacobian;
}

// The vector is skew * scale * angle. The skew follows the elements off the diagonal; the scale and
// the angle follow the trace.
RotationJacobian VectorJacobian(const NearestRotation<float>& rotation) {
  // Near 0 and 180 degrees the sine vanishes and the divisions below would blow up. Near the
  // identity, a component is half the difference of two mirrored elements, hence 0.5; near a half
  // turn the Jacobian is set to 0.
  if (rotation.HidesAxis()) return CrossJacobian(rotation.cosine() > 0 ? 0.5f : 0.0f);

  const float sine = rotation.sine();
  const float angle = rotation.angle();
  const float scale = 1 / (2 * sine);
  // The trace is 1 + 2 * cosine, so the angle changes by -1 / (2 * sine) per unit of it.
  const float anglePerTrace = 0.5f * (-1 / sine);
  const float scalePerTrace = -scale * rotation.cosine() / sine * anglePerTrace;
  RotationJacobian jacobian = CrossJacobian(angle * scale);
  for (int i = 0; i < 3; ++i) {
    const float skew = rotation.skew()[i];
    const float perTrace = angle * skew * scalePerTrace + skew * scale * anglePerTrace;
    // Elements 0, 4 and 8 are the diagonal, which CrossJacobian left at 0.
    jacobian[i][0] = jacobian[i][4] = jacobian[i][8] = perTrace;
  }
  return jacobian;
}

float ToDegrees(double radians) {
  // Divides by the same constant that TiltAnglesToMatrix uses, so both directions agree on what
  // 180 degrees are.
  return static_cast<float>(static_cast<float>(radians) / kTiltPi * 180);
}

// Rounding can take a sine just beyond 1.
double ArcSine(double sine) { return std::asin(std::clamp(sine, -1.0, 1.0)); }

}  // namespace

Matrix3f ROVINTE_RotVecToMat(const Vector3f& rvec, RotationJacobian* jacobian) {
  const float angle = Length3(rvec);
  // Too short a vector has no dependable axis, and a length of 0 would divide by 0 below.
  if (angle < kVanishing) {
    if (jacobian != nullptr) *jacobian = CrossJacobian(1);
    return kIdentity;
  }

  const Turn turn = {.axis = Scale3(rvec, 1 / angle),
                     .sine = static_cast<float>(std::sin(double{angle})),
                     .cosine = static_cast<float>(std::cos(double{angle})),
                     .perAngle = 1 / angle};
  if (jacobian != nullptr) *jacobian = MatrixJacobian(turn);
  return MatrixOfTurn(turn);
}

Vector3f ROVINTE_MatToRotVec(const Matrix3f& matrix, RotationJacobian* jacobian) {
  const NearestRotation<float> rotation(matrix, ROVINTE_Svdf);
  if (jacobian != nullptr) *jacobian = VectorJacobian(rotation);
  return rotation.ToVector();
}

Matrix3f TiltAnglesToMatrix(const Vector3f& angles) { return TiltMatrix(angles, kTiltPi); }

Vector3f ROVINTE_TiltAnglesToRotVec(const Vector3f& angles) {
  return ROVINTE_MatToRotVec(TiltAnglesToMatrix(angles));
}

Vector3f ROVINTE_RotVecToTiltAngles(const Vector3f& rvec) {
  const Matrix3f r = ROVINTE_RotVecToMat(rvec);
  // Comes first because r[3] also carries the cosine of this angle, which has to be divided out.
  const double aboutY = ArcSine(r[6]);
  // The arctangent and the arcsines limit the angles to about 90 degrees either way. A vector of
  // 0.1 radians about any single axis gives -5.73 degrees for that axis: r[6] is already negative
  // then, so only the other two need a minus sign.
  return {ToDegrees(-std::atan(double{r[7] / r[8]})), ToDegrees(aboutY),
          ToDegrees(-ArcSine(r[3] / std::cos(aboutY)))};
}

}  // namespace luvolens
