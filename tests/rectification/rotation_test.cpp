/*
 * Checks conversions between rotation vectors, matrices and tilt angles by round trips and by
 * turning a point with an independent helper. The Jacobians are held against central differences
 * of the conversion itself. The sample vectors include zero, a tiny turn and larger ones below a
 * half turn, where a vector is the unique short form of its rotation.
 */
#include "rectification/rotation.h"

#include <numbers>

#include "cameras.h"

namespace luvolens::test {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr Vector3f kVectors[] = {
    {0, 0, 0}, {0.01f, -0.02f, 0.015f}, {0, 0, kPi / 2}, {0.5f, -1, 0.3f}, {-1.2f, 0.4f, 1.9f}};

TEST(Rotation, VectorsBecomeMatricesAndComeBack) {
  for (const Vector3f& rvec : kVectors) {
    const Matrix3f matrix = ROVINTE_RotVecToMat(rvec);
    const Vector3f turned = Transform3(matrix, {1, 2, 3});
    EXPECT_TRUE(AllNear({turned[0], turned[1], turned[2]}, Turned({1, 2, 3}, rvec), 1e-5));
    EXPECT_TRUE(AllNear(ROVINTE_MatToRotVec(matrix), rvec, 2e-5));

    // A matrix with one axis stretched by 1% is no longer a rotation; the conversion must still
    // recover the turn beneath it.
    const Matrix3f stretched = Multiply3(matrix, {1, 0, 0, 0, 1.01f, 0, 0, 0, 1});
    EXPECT_TRUE(AllNear(ROVINTE_MatToRotVec(stretched), rvec, 2e-5));
  }
}

TEST(Rotation, HalfTurnsFindTheirAxis) {
  for (const Vector3f& axis : {Vector3f{1, 1, 0}, {0, 1, -1}, {1, -2, 3}, {3, 1, -2}, {0, 0, 1}}) {
    const Matrix3f matrix = ROVINTE_RotVecToMat(Scale3(Normalize3(axis), kPi));
    // At a half turn an axis and its opposite describe the same rotation, so matrices are compared
    // instead of vectors.
    EXPECT_TRUE(AllNear(ROVINTE_RotVecToMat(ROVINTE_MatToRotVec(matrix)), matrix, 2e-3));
  }
  // This matrix is a reflection, which no rotation vector can express; the answer is exactly zero.
  EXPECT_EQ(ROVINTE_MatToRotVec({-1, 0, 0, 0, -1, 0, 0, 0, -1}), Vector3f{});
}

TEST(Rotation, JacobiansAgreeWithFiniteDifferences) {
  // The truncation error of a central difference is around 0.01 * 0.01 / 6, or 2e-5, while the
  // step is still wide enough to keep float rounding small.
  constexpr float kStep = 0.01f;
  for (const Vector3f& rvec : kVectors) {
    RotationJacobian forward, backward;
    ROVINTE_MatToRotVec(ROVINTE_RotVecToMat(rvec, &forward), &backward);
    for (int i = 0; i < 3; ++i) {
      Vector3f above = rvec, below = rvec;
      above[i] += kStep;
      below[i] -= kStep;
      Matrix3f slope;
      for (int k = 0; k < 9; ++k) {
        slope[k] = (ROVINTE_RotVecToMat(above)[k] - ROVINTE_RotVecToMat(below)[k]) / (2 * kStep);
      }
      EXPECT_TRUE(AllNear(forward[i], slope, 1e-3));

      // Along the rotations, the way back must undo that slope.
      Vector3f undone = {}, unit = {};
      for (int k = 0; k < 27; ++k) undone[k / 9] += backward[k / 9][k % 9] * slope[k % 9];
      unit[i] = 1;
      EXPECT_TRUE(AllNear(undone, unit, 2e-3));
    }
  }
}

TEST(Rotation, TiltAnglesTurnBackwardsAboutXThenYThenZ) {
  const Vector3f angles = {10, -25, 40};
  // The minus sign makes the turns run backwards as well as converting degrees to radians.
  const Vector3f radians = Scale3(angles, -kPi / 180);
  const Vector3 expected =
      Turned(Turned(Turned({1, 2, 3}, {radians[0], 0, 0}), {0, radians[1], 0}), {0, 0, radians[2]});
  const Vector3f rvec = ROVINTE_TiltAnglesToRotVec(angles);
  EXPECT_TRUE(AllNear(Turned({1, 2, 3}, rvec), expected, 1e-5));
  EXPECT_TRUE(AllNear(ROVINTE_RotVecToTiltAngles(rvec), angles, 1e-3));
}

}  // namespace
}  // namespace luvolens::test
