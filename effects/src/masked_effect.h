// What the OpenCL effects that a mask guides have in common. The mask's low values mark the
// subject. SetMask comes first, and its result serves every frame of that size; Process asks for a
// mask too, but does not read it.
#pragma once

#include "effects/src/cl_effect.h"

namespace luvolens {

class GlimoraMaskedEffect : public GlimoraClEffect {
 protected:
  using GlimoraClEffect::GlimoraClEffect;

  // As CheckFrames, and kBadInput without a mask or without a preparation for this size.
  GlimoraStatus CheckInputs(const ImageDesc* source, const ImageDesc* mask,
                            const ImageDesc* destination) const;

  // Ends a preparation with its result. After a failure the effect counts as unprepared.
  GlimoraStatus FinishPreparation(GlimoraStatus status);

  // A run on checked frames that leaves the plain frame when it fails.
  template <typename Launch>
  GlimoraStatus RunOrCopy(const ImageDesc& source, ImageDesc& destination, Launch launch) const {
    const GlimoraStatus status = Run(&source, &destination, launch);
    if (status != GlimoraStatus::kSuccess) ImageDesc_CopyFrameRows(source, destination);
    return status;
  }
};

}  // namespace luvolens
