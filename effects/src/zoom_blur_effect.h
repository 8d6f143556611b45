// The zoom that a mask guides: the background is blurred along rays toward the centre, from samples
// that avoid the subject, and the luma is softened along the subject's edge.
#pragma once

#include "effects/src/faces.h"
#include "effects/src/masked_effect.h"

namespace luvolens {

class GlimoraZoomBlurEffect final : public GlimoraMaskedEffect {
 public:
  GlimoraZoomBlurEffect();

  Status SetParam(const void* block) override;
  Status SetFaces(const FaceRect* faces, int32_t count) override;
  // Goes by the centre and the faces that are set at the time. With kNoThreshold, stray regions are
  // removed from the caller's own mask.
  Status SetMask(const ImageDesc* image, const ImageDesc* mask, int32_t threshold) override;
  Status Process(const ImageDesc* source, const ImageDesc* mask, ImageDesc* destination) override;

 private:
  // The steps of SetMask. The first gives `currentMask_`, the last the soft mask in `bandImage_`.
  [[nodiscard]] Status PrepareMask(Size frame, const ImageDesc& mask, int32_t threshold);
  [[nodiscard]] Status GrowSubjectAboutFaces();
  [[nodiscard]] Status PrepareSoftMask();

  [[nodiscard]] Status RemoveStrayRegions(Plane<uint8_t> mask, Size frame) const;
  void LaunchBlur(ClRun& run, const DeviceFrame& in, const DeviceFrame& out) const;
  [[nodiscard]] Status SoftenEdge(Plane<uint8_t> luma);

  GlimoraZoomBlurParam param_;
  OwnedImage distanceImage_;
  HeapBuffer<FaceRect> faces_;
  bool smallFaceAtCentre_ = false;
};

}  // namespace luvolens
