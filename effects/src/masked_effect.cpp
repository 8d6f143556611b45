/*
 * Decides whether a frame may be processed. The state is `currentMask_`: a pointer to a mask of
 * the frame's size stands for a finished preparation, and a failed one clears it, so frames are
 * refused until another succeeds.
 */
#include "effects/src/masked_effect.h"

namespace luvolens {

GlimoraStatus GlimoraMaskedEffect::CheckInputs(const ImageDesc* source, const ImageDesc* mask,
                                               const ImageDesc* destination) const {
  if (mask == nullptr) return GlimoraStatus::kBadInput;
  if (const GlimoraStatus status = CheckFrames(source, destination);
      status != GlimoraStatus::kSuccess)
    return status;
  const bool prepared = currentMask_ != nullptr && SizeOf(*currentMask_) == SizeOf(*source);
  return prepared ? GlimoraStatus::kSuccess : GlimoraStatus::kBadInput;
}

GlimoraStatus GlimoraMaskedEffect::FinishPreparation(GlimoraStatus status) {
  if (status != GlimoraStatus::kSuccess) currentMask_ = nullptr;
  return status;
}

}  // namespace luvolens
