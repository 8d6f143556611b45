// Conversions between rotation vectors (the axis times the angle in radians), rotation matrices and
// tilt angles (degrees about x, y and z, as TiltMatrix takes them).
#pragma once

#include <array>

#include "common/matrix3.h"

namespace luvolens {

// Element k of matrix i relates component i of the vector to element k of the rotation matrix.
using RotationJacobian = std::array<Matrix3f, 3>;

Matrix3f ROVINTE_RotVecToMat(const Vector3f& rvec, RotationJacobian* jacobian = nullptr);

// Converts the orthogonal matrix nearest to `matrix`. The Jacobian of a half turn is 0.
Vector3f ROVINTE_MatToRotVec(const Matrix3f& matrix, RotationJacobian* jacobian = nullptr);

Matrix3f TiltAnglesToMatrix(const Vector3f& angles);
Vector3f ROVINTE_TiltAnglesToRotVec(const Vector3f& angles);

// For angles below 90 degrees.
Vector3f ROVINTE_RotVecToTiltAngles(const Vector3f& rvec);

}  // namespace luvolens
