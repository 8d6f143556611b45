// Angles of the effects that blur to both sides of a pixel, so that half a turn changes nothing.
#pragma once

#include "common/status.h"
#include "effects/glimora.h"

namespace luvolens {

// Brings degrees into [0, 180). Not-a-number, and values too large to have a remainder, give 0.
float NormaliseAngle(float degrees);

// What every effect that takes a GlimoraSpinParam keeps of it.
GlimoraSpinParam NormalisedSpinParam(GlimoraSpinParam param);

constexpr float ToRadians(float degrees) {
  return static_cast<float>(degrees * 0.017453292519943295);
}

}  // namespace luvolens
