#include "effects/src/masked_effect.h"

namespace luvolens {

Status GlimoraMaskedEffect::CheckInputs(const ImageDesc* source, const ImageDesc* mask,
                                        const ImageDesc* destination) const {
  if (mask == nullptr) return kBadArgument;
  if (const Status status = CheckFrames(source, destination); status != kOk) return status;
  const bool prepared = currentMask_ != nullptr && SizeOf(*currentMask_) == SizeOf(*source);
  return prepared ? kOk : kBadArgument;
}

Status GlimoraMaskedEffect::FinishPreparation(Status status) {
  if (status != kOk) currentMask_ = nullptr;
  return status;
}

}  // namespace luvolens
