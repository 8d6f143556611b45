// The light-spot effects, behind one handle that holds one effect at a time.
//
// Select a mode once. Then, for each frame: GLIMORA_SetFaces, GLIMORA_SetParam, GLIMORA_SetMask,
// GLIMORA_Process. A handle is used by one thread at a time. A null handle gives kBadInput, one
// without an effect kNoEffect. OpenCL's own negative error codes are passed on.
#pragma once

#include <cstdint>

#include <luvolens/luvolens.h>

#include "common/geometry.h"
#include "common/memory.h"
#include "effects/status.h"

namespace luvolens {

struct GlimoraHandle;

// The modes, and the parameter block that each takes.
inline constexpr int32_t GLIMORA_EFFECT_ROTATE_SCALE_TRAIL = 1;  // GlimoraRotateScaleTrailParam.
inline constexpr int32_t GLIMORA_EFFECT_SHIFT_TRAIL = 2;         // GlimoraShiftTrailParam.
inline constexpr int32_t GLIMORA_EFFECT_SPIRAL_TRAIL = 3;        // GlimoraSpiralTrailParam.
inline constexpr int32_t GLIMORA_EFFECT_DIRECTIONAL_BLUR = 20;   // GlimoraDirectionalBlurParam.
inline constexpr int32_t GLIMORA_EFFECT_ROTATIONAL_BLUR = 21;    // GlimoraSpinParam.
inline constexpr int32_t GLIMORA_EFFECT_SPIN_BLUR_WITH_BUFFER = 31;  // GlimoraSpinParam.
inline constexpr int32_t GLIMORA_EFFECT_ZOOM_BLUR = 32;              // GlimoraZoomBlurParam.
inline constexpr int32_t GLIMORA_EFFECT_SPIN_FILTER = 41;            // GlimoraSpinParam.
inline constexpr int32_t GLIMORA_EFFECT_ZOOM_FILTER = 42;            // GlimoraZoomParam.
inline constexpr int32_t GLIMORA_EFFECT_LIVE_SPIN = 51;              // GlimoraSpinParam.

// Positions are pixels of the frame, and may lie outside it.
struct GlimoraSpinParam {
  int32_t cx = 0;
  int32_t cy = 0;
  float angle = 0;  // Degrees to either side, modulo 180.
};

struct GlimoraZoomParam {
  int32_t cx = 0;
  int32_t cy = 0;
  int32_t strength = 0;   // Pixels of blur at the frame's corner; below 1 it counts as 1.
  float radiusScale = 0;  // Of the sharp disc about the centre; below 0.0001 it counts as 1.
};

struct GlimoraZoomBlurParam {
  int32_t cx = 0;
  int32_t cy = 0;
  int32_t strength = 0;  // Pixels of blur at the frame's corner; 0 counts as 1.
};

struct GlimoraRotateScaleTrailParam {
  int32_t cx = 0;
  int32_t cy = 0;
  float angle = 0;  // Degrees per step, anticlockwise.
  float scale = 1;  // Per step; brought into 0.95..1.05.
  int32_t steps = 0;
};

struct GlimoraShiftTrailParam {
  float angle = 0;   // Degrees: 0 is to the right, 90 up.
  int32_t step = 0;  // Pixels per step.
  int32_t steps = 0;
};

struct GlimoraSpiralTrailParam {
  int32_t cx = 0;
  int32_t cy = 0;
  float angle = 0;     // Degrees per step, anticlockwise.
  float strength = 0;  // Hundreds of pixels outward per radian.
  int32_t steps = 0;
};

struct GlimoraDirectionalBlurParam {
  float angle = 0;     // Degrees, modulo 180: 0 is level, 45 rises to the right.
  int32_t length = 0;  // Pixels to either side, from 1 to half the frame's shorter side.
};

struct FaceRect {
  int32_t code = 0;  // Where the top of the head points: 1 up, 2 left, 3 right, 4 down.
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  float weight = 1;  // Up to 0.001 it counts as 1.

  constexpr Rect rect() const { return {left, top, right, bottom}; }
};

// Accepts null.
void GLIMORA_Uninit(GlimoraHandle* handle);

using OwnedGlimora = Handle<GlimoraHandle, GLIMORA_Uninit>;

// A handle without an effect; null when memory runs out.
[[nodiscard]] OwnedGlimora GLIMORA_Init();

void GLIMORA_GetVersion(LuvoVersion* out);

// Replaces the effect, unless it is of that mode already. After kNotSupported, kOutOfMemory or a
// failure to reach an OpenCL device there is no effect. One whose kernel did not build stays
// selected, and repeats that error for every frame. An effect whose worker threads cannot start
// does all its work on the caller's thread.
GlimoraStatus GLIMORA_SetEffectMode(GlimoraHandle* handle, int32_t mode);

// `block` is the parameter block of the selected mode. It is copied.
GlimoraStatus GLIMORA_SetParam(GlimoraHandle* handle, const void* block);

// The faces are copied; null or a count below 1 means none. An effect that has no use for faces
// accepts them all the same. After kOutOfMemory the effect has none.
GlimoraStatus GLIMORA_SetFaces(GlimoraHandle* handle, const FaceRect* faces, int32_t count);

// Prepares the effect for frames like `image`. The mask is FMT_GRAY, of any size; a threshold of -1
// says that it holds only 0 and 255 already. The zoom blur then clears it of stray regions in
// place, and the live spin reads it with each frame. The spin and zoom filters take no mask.
GlimoraStatus GLIMORA_SetMask(GlimoraHandle* handle, const ImageDesc* image, const ImageDesc* mask,
                              int32_t threshold);

// Renders `source` into another image of its size. The trails answer kNotSupported: they are drawn
// step by step, which the handle has no function for.
GlimoraStatus GLIMORA_Process(GlimoraHandle* handle, const ImageDesc* source, const ImageDesc* mask,
                              ImageDesc* destination);

}  // namespace luvolens
