/*
 * Folds an angle into half a turn, first by whole turns and then by 180 degrees, so that -30
 * becomes 330 and then 150.
 */
#include "effects/src/spin_angle.h"

#include <cmath>

namespace luvolens {

float NormaliseAngle(float degrees) {
  constexpr float kTurnsPerDegree = 0.0027777778f;
  if (degrees < 0 || degrees >= 360) degrees -= std::floor(degrees * kTurnsPerDegree) * 360;
  if (degrees >= 180) degrees -= 180;
  return degrees >= 0 && degrees < 180 ? degrees : 0;
}

GlimoraSpinParam NormalisedSpinParam(GlimoraSpinParam param) {
  param.angle = NormaliseAngle(param.angle);
  return param;
}

}  // namespace luvolens
