// Lets the two cameras of a calibration change places.
#pragma once

#include "common/matrix3.h"
#include "common/svd.h"
#include "engine/calibration.h"

namespace luvolens {

// The tilt angles and the translation are negated, and the rotation vector becomes that of the new
// tilt angles.
void CaliRecord_SwapCameras(CalibrationRecord& record);
void CaliRecord_SwapCamerasDouble(CalibrationPayload& payload);

// The rotation vector of tilt angles, as TiltMatrix takes them.
Vector3 CaliRot_AnglesToVector(const Vector3& degrees);

// The rotation vector of the nearest orthogonal matrix.
Vector3 CaliRot_MatrixToVector(const Matrix3& matrix);

// True on success. Says so on standard error when there are too few rows.
bool Cali_Svd(const SvdArrays<double>& arrays);

inline constexpr auto& Cali_Transpose3 = Transpose3<double>;
inline constexpr auto& Cali_Multiply3 = Multiply3<double>;

}  // namespace luvolens
