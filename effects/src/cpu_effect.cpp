/*
 * Decides whether a CPU effect can work on the images it is given, and which mask it uses. A
 * prepared mask, when currentMask_ is set, takes the place of the caller's in both MaskFits and
 * MaskedFrameOf.
 */
#include "effects/src/cpu_effect.h"

#include "effects/src/images.h"

namespace luvolens {

GlimoraStatus GlimoraCpuEffect::CheckImages(const ImageDesc* input, const ImageDesc* destination) {
  if (!HasPixels(input) || !HasPixels(destination)) return GlimoraStatus::kBadInput;
  if (SizeOf(*input) != SizeOf(*destination)) return GlimoraStatus::kBadInput;
  if (!IsTwoPlaneYuv(input->format) && !IsPackedRgb(input->format))
    return GlimoraStatus::kNotSupported;
  // The formats must match exactly, so FMT_NV12 into FMT_NV21 is refused, and so is drawing over
  // the input.
  if (input->format != destination->format || SharePlanes(*input, *destination))
    return GlimoraStatus::kBadInput;
  return IsWellFormed(*input) && IsWellFormed(*destination) ? GlimoraStatus::kSuccess
                                                            : GlimoraStatus::kBadInput;
}

bool GlimoraCpuEffect::MaskFits(const ImageDesc& source, const ImageDesc* mask) const {
  if (currentMask_ != nullptr) mask = currentMask_;
  return mask != nullptr && IsWellFormed(*mask) && SizeOf(*mask) == SizeOf(source);
}

// Without a prepared mask `mask` is dereferenced unchecked, so MaskFits must have accepted it
// first.
MaskedFrame GlimoraCpuEffect::MaskedFrameOf(const ImageDesc& source, const ImageDesc* mask) const {
  if (currentMask_ != nullptr) return {source, LumaOf(*currentMask_), kPreparedThreshold};
  return {source, LumaOf(*mask), threshold_};
}

GlimoraStatus GlimoraCpuEffect::SoftenBorder(ImageDesc* image, ImageDesc* scratch) {
  constexpr int kRadius = 2;
  // The band comes from the mask's preparation; without a prepared mask the image is left as it
  // is, which counts as success.
  if (currentMask_ == nullptr) return GlimoraStatus::kSuccess;
  return SmoothBorderBand(image, scratch, &maskPreparation_.bandImage(), kRadius);
}

}  // namespace luvolens
