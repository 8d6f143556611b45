/*
 * Keeps what the steps of a trail share and draws a step from it. SetMask turns the mask into a
 * distance image, and SetDepth cuts the subject out of the picture. A step has to pass CheckStep;
 * then the temporary image is copied to the destination, the source is warped onto it, and the
 * border is softened.
 */
#include "effects/src/trail_effect.h"

#include <algorithm>

#include "effects/src/distance_map.h"

namespace luvolens {
namespace {

// The blank edge is one pixel wider at the right and at the bottom.
bool IsBlank(ConstPlane<uint8_t> depth, Point point) {
  // The size passed is one less each way, which yields the wider edge. It is tested before the
  // depth is read.
  return !IsClearOfEdges({depth.width() - 1, depth.height() - 1}, point) ||
         depth(point.x, point.y) == 0;
}

void PaintBlack(const ImageDesc& image) {
  constexpr uint8_t kNeutralChroma = 128;
  FillPlane(PlaneOf(image, 0), 0);
  if (IsTwoPlaneYuv(image.format)) FillPlane(PlaneOf(image, 1), kNeutralChroma);
}

// Takes the chroma pair along, whichever of its four pixels this is.
void CopyPixel(const ImageDesc& image, Point point, const ImageDesc& subject) {
  const auto [x, y] = point;
  if (IsPackedRgb(image.format)) {
    ColoursOf(subject)(x, y) = ColoursOf(image)(x, y);
  } else {
    LumaOf(subject)(x, y) = LumaOf(image)(x, y);
    // A kept pixel brings its pair to blank neighbours that share it as well; their luma stays 0.
    std::copy_n(ChromaPairAt(image, point), 2, ChromaPairAt(subject, point));
  }
}

}  // namespace

GlimoraStatus GlimoraTrailEffect::SetOption(int32_t value) {
  option_ = value;
  return GlimoraStatus::kSuccess;
}

GlimoraStatus GlimoraTrailEffect::SetMask(const ImageDesc* image, const ImageDesc* mask,
                                          int32_t threshold) {
  GlimoraStatus status = GlimoraEffect::SetMask(image, mask, threshold);
  // Reads currentMask_, so it has to wait until the base class has succeeded.
  if (status == GlimoraStatus::kSuccess) status = BuildMaskDistance();
  // Both go together, so that no distances outlive their mask. After kBadInput neither is touched
  // here.
  if (status == GlimoraStatus::kOutOfMemory) {
    currentMask_ = nullptr;
    GlimoraImageFree(&maskDistanceImage_);
  }
  return status;
}

GlimoraStatus GlimoraTrailEffect::SetDepth(const ImageDesc* image, const ImageDesc* depth) {
  // Tested before the base class takes the depth, so that a bad image changes nothing.
  if (image == nullptr || !IsWellFormed(*image)) return GlimoraStatus::kBadInput;
  GlimoraStatus status = GlimoraEffect::SetDepth(image, depth);
  if (status == GlimoraStatus::kSuccess) status = BuildSubjectImage(*image);
  if (status == GlimoraStatus::kOutOfMemory) {
    GlimoraImageFree(&depthImage_);
    GlimoraImageFree(&subjectImage_);
  }
  return status;
}

GlimoraStatus GlimoraTrailEffect::BuildMaskDistance() {
  return UpdateDistanceImage(*currentMask_, maskDistanceImage_);
}

GlimoraStatus GlimoraTrailEffect::BuildSubjectImage(const ImageDesc& image) {
  // Other formats get no subject image, yet the depth has been taken and the call succeeds.
  if (!IsTwoPlaneYuv(image.format) && !IsPackedRgb(image.format)) {
    GlimoraImageFree(&subjectImage_);
    return GlimoraStatus::kSuccess;
  }
  if (!AcquireImage(subjectImage_, SizeOf(image), image.format)) return GlimoraStatus::kOutOfMemory;

  PaintBlack(subjectImage_);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (!IsBlank(LumaOf(depthImage_), {x, y})) CopyPixel(image, {x, y}, subjectImage_);
    }
  }
  return GlimoraStatus::kSuccess;
}

GlimoraStatus GlimoraTrailEffect::CheckStep(const StepImages& images) const {
  if (const GlimoraStatus status = CheckImages(images.source, images.destination);
      status != GlimoraStatus::kSuccess)
    return status;
  // The warps read the depth at source coordinates, so it must have the source's size, unless
  // there is none.
  const bool depthFits = !depthImage_.HasPlanes() || SizeOf(depthImage_) == SizeOf(*images.source);
  // The temporary image is checked in the place of a source, since it gets copied to the
  // destination.
  const bool fits = CheckImages(images.temporary, images.destination) == GlimoraStatus::kSuccess &&
                    depthFits && MaskFits(*images.source, images.mask);
  return fits ? GlimoraStatus::kSuccess : GlimoraStatus::kBadInput;
}

TrailSource GlimoraTrailEffect::SourceOf(const StepImages& images) const {
  // The warps tell from a null data pointer that the depth or the distances are absent.
  return {MaskedFrameOf(*images.source, images.mask), LumaOf(depthImage_),
          LumaOf(maskDistanceImage_), option_ != kNearestSampling};
}

GlimoraStatus GlimoraTrailEffect::DrawAffineStep(const StepImages& images,
                                                 const AffineMatrix& matrix) {
  return DrawStep(images, [&](const TrailSource& source) {
    AffineWarpParallel(pool_.get(), source, matrix, *images.destination);
  });
}

}  // namespace luvolens
