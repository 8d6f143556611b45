/*
 * Forwards calls on a handle to the one effect that the handle holds. GLIMORA_SetEffectMode has to
 * come first: it makes the effect through Select, which stores beside it the function that knows
 * the type of its parameter block. The other calls that use the effect go through WithEffect,
 * which answers for a missing handle or effect. The OpenCL environment is made for the first mode
 * that needs it and stays with the handle across changes of mode.
 */
#include "effects/glimora.h"

#include <concepts>
#include <utility>

#include "common/version.h"
#include "effects/src/handle.h"
#include "effects/src/masked_spin_effects.h"
#include "effects/src/spin_filter_effect.h"
#include "effects/src/streak_effects.h"
#include "effects/src/trail_paths.h"
#include "effects/src/zoom_blur_effect.h"
#include "effects/src/zoom_filter_effect.h"

namespace luvolens {
namespace {

constexpr LuvoVersion kGlimoraVersion = {
    2, 1, 120211001, 46, "Tovani_Glimora_2.1.120211001.46", "04/03/2019", kVersionNotice};

// The search for a device is made once. What it leaves after a failure is kept as it is.
GlimoraStatus EnsureEnvironment(GlimoraHandle& handle) {
  if (handle.clEnv) return GlimoraStatus::kSuccess;
  handle.clEnv = MakeOwned<GlimoraClEnvironment, HeapMemory>();
  return handle.clEnv ? handle.clEnv->Create() : GlimoraStatus::kOutOfMemory;
}

template <typename Effect>
GlimoraStatus Select(GlimoraHandle& handle) {
  constexpr bool kUsesOpenCl = std::derived_from<Effect, GlimoraClEffect>;
  GlimoraStatus status = kUsesOpenCl ? EnsureEnvironment(handle) : GlimoraStatus::kSuccess;
  if (status != GlimoraStatus::kSuccess) return status;

  HeapOwned<Effect> effect = MakeOwned<Effect, HeapMemory>();
  if (!effect) return GlimoraStatus::kOutOfMemory;
  if constexpr (kUsesOpenCl) status = effect->Init(handle.clEnv.get());
  // After any other status the effect is kept, so a caller can receive an error and still have an
  // effect selected.
  if (status == GlimoraStatus::kOutOfMemory) return status;

  handle.effect = std::move(effect);
  // The lambda captures nothing and so fits the plain pointer in the handle. Its casts hold only
  // because `effect` and `setParam` are set together, for the same `Effect`.
  handle.setParam = [](GlimoraEffect& selected, const void* block) {
    static_cast<Effect&>(selected).SetParam(*static_cast<const typename Effect::Param*>(block));
  };
  return status;
}

template <typename Call>
GlimoraStatus WithEffect(GlimoraHandle* handle, Call call) {
  if (handle == nullptr) return GlimoraStatus::kBadInput;
  return handle->effect ? call(*handle->effect) : GlimoraStatus::kNoEffect;
}

}  // namespace

OwnedGlimora GLIMORA_Init() {
  return OwnedGlimora(MakeOwned<GlimoraHandle, HeapMemory>().release());
}

// The local owner destroys the handle on leaving the scope. Members go in reverse order of
// declaration, so the effect goes before the environment that its Init was given.
void GLIMORA_Uninit(GlimoraHandle* handle) { const HeapOwned<GlimoraHandle> owner(handle); }

void GLIMORA_GetVersion(LuvoVersion* out) {
  if (out != nullptr) *out = kGlimoraVersion;
}

GlimoraStatus GLIMORA_SetEffectMode(GlimoraHandle* handle, int32_t mode) {
  if (handle == nullptr) return GlimoraStatus::kBadInput;
  // The mode is stored before anything can fail. Asking for the same mode again keeps the effect
  // and its state, unless there is no effect, in which case it is tried anew.
  if (std::exchange(handle->mode, mode) == mode && handle->effect) return GlimoraStatus::kSuccess;

  // The old effect is freed first, so the two are not in memory together. An unknown mode or a
  // failed allocation leaves the handle without one.
  handle->effect.reset();
  switch (mode) {
    case GLIMORA_EFFECT_ROTATE_SCALE_TRAIL:
      return Select<GlimoraRotateScaleTrailEffect>(*handle);
    case GLIMORA_EFFECT_SHIFT_TRAIL:
      return Select<GlimoraShiftTrailEffect>(*handle);
    case GLIMORA_EFFECT_SPIRAL_TRAIL:
      return Select<GlimoraSpiralTrailEffect>(*handle);
    case GLIMORA_EFFECT_DIRECTIONAL_BLUR:
      return Select<GlimoraDirectionalBlurEffect>(*handle);
    case GLIMORA_EFFECT_ROTATIONAL_BLUR:
      return Select<GlimoraRotationalBlurEffect>(*handle);
    case GLIMORA_EFFECT_SPIN_BLUR_WITH_BUFFER:
      return Select<GlimoraSpinBlurWithBufferEffect>(*handle);
    case GLIMORA_EFFECT_ZOOM_BLUR:
      return Select<GlimoraZoomBlurEffect>(*handle);
    case GLIMORA_EFFECT_SPIN_FILTER:
      return Select<GlimoraSpinFilterEffect>(*handle);
    case GLIMORA_EFFECT_ZOOM_FILTER:
      return Select<GlimoraZoomFilterEffect>(*handle);
    case GLIMORA_EFFECT_LIVE_SPIN:
      return Select<GlimoraLiveSpinEffect>(*handle);
    default:
      return GlimoraStatus::kNotSupported;
  }
}

GlimoraStatus GLIMORA_SetParam(GlimoraHandle* handle, const void* block) {
  return WithEffect(handle, [&](GlimoraEffect& effect) {
    if (block == nullptr) return GlimoraStatus::kBadInput;
    handle->setParam(effect, block);
    return GlimoraStatus::kSuccess;
  });
}

GlimoraStatus GLIMORA_SetFaces(GlimoraHandle* handle, const FaceRect* faces, int32_t count) {
  return WithEffect(handle, [&](GlimoraEffect& effect) {
    // An effect that does not take faces answers kNotSupported; like other results except
    // kOutOfMemory, that reaches the caller as success.
    return effect.SetFaces(faces, count) == GlimoraStatus::kOutOfMemory
               ? GlimoraStatus::kOutOfMemory
               : GlimoraStatus::kSuccess;
  });
}

GlimoraStatus GLIMORA_SetMask(GlimoraHandle* handle, const ImageDesc* image, const ImageDesc* mask,
                              int32_t threshold) {
  return WithEffect(handle,
                    [&](GlimoraEffect& effect) { return effect.SetMask(image, mask, threshold); });
}

GlimoraStatus GLIMORA_Process(GlimoraHandle* handle, const ImageDesc* source, const ImageDesc* mask,
                              ImageDesc* destination) {
  return WithEffect(
      handle, [&](GlimoraEffect& effect) { return effect.Process(source, mask, destination); });
}

}  // namespace luvolens
