/*
 * Exchanges the cameras of a calibration in place, in float or double through one template. The
 * two blocks of ten words trade places, then the words that relate the cameras are adapted: tilt
 * and translation change sign, and the rotation vector is built anew from the tilt by way of a
 * matrix and its nearest rotation.
 */
#include "engine/src/camera_exchange.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "common/rotation.h"

namespace luvolens {
namespace {

constexpr double kTiltPi = 3.141592657;  // What 180 degrees of tilt stand for; just above pi.

constexpr int kWordsPerCamera = 10;
constexpr int kRotationWord = 20;
constexpr int kTiltWord = 23;
constexpr int kTranslationWord = 26;

template <typename Real>
void SwapCameras(std::span<Real> words) {
  std::ranges::swap_ranges(words.first(kWordsPerCamera),
                           words.subspan(kWordsPerCamera, kWordsPerCamera));
  Vector3 tilt;
  for (int i = 0; i < 3; ++i) {
    tilt[i] = words[kTiltWord + i] = -words[kTiltWord + i];
    words[kTranslationWord + i] = -words[kTranslationWord + i];
  }
  // Works from the angles negated above, so that words 20 to 22 agree with 23 to 25. The old
  // rotation is overwritten unread.
  const Vector3 rotation = CaliRot_AnglesToVector(tilt);
  for (int i = 0; i < 3; ++i) words[kRotationWord + i] = static_cast<Real>(rotation[i]);
}

}  // namespace

void CaliRecord_SwapCameras(CalibrationRecord& record) { SwapCameras<float>(record); }

void CaliRecord_SwapCamerasDouble(CalibrationPayload& payload) { SwapCameras<double>(payload); }

Vector3 CaliRot_AnglesToVector(const Vector3& degrees) {
  return CaliRot_MatrixToVector(TiltMatrix(degrees, kTiltPi));
}

Vector3 CaliRot_MatrixToVector(const Matrix3& matrix) {
  return NearestRotation<double>(matrix, Cali_Svd).ToVector();
}

// A failure other than too few rows returns false without a message.
bool Cali_Svd(const SvdArrays<double>& arrays) {
  const SvdOutcome outcome = DecomposeSingularValues(arrays);
  if (outcome == SvdOutcome::kTooFewRows) std::fputs(kTooFewRowsMessage, stderr);
  return outcome == SvdOutcome::kDone;
}

}  // namespace luvolens
