/*
 * Filters a frame in strips of rows on a thread pool, and leaves the filter itself to FilterRows
 * of the derived effect. Process checks its images, copies the source to the destination, lets the
 * strips overwrite pixels there, and softens the border last.
 */
#include "effects/src/streak_effects.h"

#include <algorithm>

#include "effects/src/images.h"
#include "effects/src/spin_angle.h"
#include "effects/src/streak_filters.h"

namespace luvolens {

GlimoraStatus GlimoraStreakEffect::Process(const ImageDesc* source, const ImageDesc* mask,
                                           ImageDesc* destination) {
  if (source == nullptr || mask == nullptr || !Suits(SizeOf(*source)))
    return GlimoraStatus::kBadInput;
  if (const GlimoraStatus status = CheckImages(source, destination);
      status != GlimoraStatus::kSuccess)
    return status;
  if (!MaskFits(*source, mask)) return GlimoraStatus::kBadInput;
  // Acquired before the copy, so that running out of memory here leaves the destination as it was.
  if (currentMask_ != nullptr && !AcquireImage(scratchImage_, SizeOf(*source), source->format))
    return GlimoraStatus::kOutOfMemory;

  // The filters write nothing for a pixel that is already the brightest on its path, so the
  // destination has to hold the source beforehand.
  if (const GlimoraStatus status = GlimoraImageCopy(destination, source);
      status != GlimoraStatus::kSuccess)
    return status;
  const MaskedFrame frame = MaskedFrameOf(*source, mask);
  frame.ForEachStrip(pool_.get(), [&](RowRange rows) { FilterRows(frame, *destination, rows); });
  return SoftenBorder(destination, &scratchImage_);
}

void GlimoraDirectionalBlurEffect::SetParam(const Param& param) {
  param_ = param;
  param_.angle = NormaliseAngle(param_.angle);
}

bool GlimoraDirectionalBlurEffect::Suits(Size frame) const {
  // For 1920 by 1080 the upper bound is 540.
  return InRange(param_.length, 1, std::min(frame.width, frame.height) / 2);
}

void GlimoraDirectionalBlurEffect::FilterRows(const MaskedFrame& frame,
                                              const ImageDesc& destination, RowRange rows) const {
  DirectionalMaxRows(frame, param_, destination, rows);
}

void GlimoraRotationalBlurEffect::SetParam(const Param& param) {
  param_ = NormalisedSpinParam(param);
}

void GlimoraRotationalBlurEffect::FilterRows(const MaskedFrame& frame, const ImageDesc& destination,
                                             RowRange rows) const {
  RotationalMaxRows(frame, param_, destination, rows);
}

}  // namespace luvolens
