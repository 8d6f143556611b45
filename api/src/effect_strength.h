// The host's sliders, translated into the units of the effects and of the engine.
#pragma once

#include <cstdint>

namespace luvolens {

struct EffectStrengths {
  float spinStrength;    // Degrees.
  int32_t zoomStrength;  // Pixels at the frame's corner.
};

// Linear up to 70, then in five steps up to 130.
EffectStrengths StrengthsForIntensity(int32_t intensity);

// The host's 0..130 on the engine's scale of 0..100; not clamped.
int32_t EngineBlurLevel(int32_t hostLevel);

}  // namespace luvolens
