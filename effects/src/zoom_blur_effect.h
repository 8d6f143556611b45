// The zoom that a mask guides: the background is blurred along rays toward the centre, from samples
// that avoid the subject, and the luma is softened along the subject's edge.
#pragma once

#include "effects/src/faces.h"
#include "effects/src/masked_effect.h"

namespace luvolens {

struct ZoomBlurArguments {
  static constexpr const char* kKernelName = "ZoomBlur";

  KernelFrame source = {};
  cl_mem subject = nullptr;    // The prepared mask.
  cl_mem distances = nullptr;  // From each pixel to the subject.
  KernelFrame destination = {};
  KernelPitches sourcePitches = {};
  int32_t subjectPitch = 0;
  int32_t distancesPitch = 0;
  KernelPitches destinationPitches = {};
  float slope;  // At a distance r from the centre, the blur is slope * r + offset pixels long.
  int32_t offset;
  int32_t fullLengthDistance;  // From the subject, where the blur has its whole length.
  int32_t step;                // Pixels from one sample to the next.
  Size frame;
  int32_t threshold;  // Of the subject in the prepared mask.
  int32_t strength;   // Unread by the kernel: the slope holds it.
  Point centre;

  auto Fields() const {
    return std::tie(source, subject, distances, destination, sourcePitches, subjectPitch,
                    distancesPitch, destinationPitches, slope, offset, fullLengthDistance, step,
                    frame, threshold, strength, centre);
  }
};

// The size of the frame decides how far the subject grows about faces, farther about a small face
// at the centre, and over how many pixels its edge is softened.
int32_t FaceGrowthFor(Size frame, bool smallFaceAtCentre);
int32_t SoftEdgeRadiusFor(Size frame);

class GlimoraZoomBlurEffect final : public GlimoraMaskedEffect {
 public:
  GlimoraZoomBlurEffect();

  using Param = GlimoraZoomBlurParam;
  void SetParam(const Param& param);
  GlimoraStatus SetFaces(const FaceRect* faces, int32_t count) override;
  // Goes by the centre and the faces that are set at the time. With kNoThreshold, stray regions are
  // removed from the caller's own mask.
  GlimoraStatus SetMask(const ImageDesc* image, const ImageDesc* mask, int32_t threshold) override;
  GlimoraStatus Process(const ImageDesc* source, const ImageDesc* mask,
                        ImageDesc* destination) override;

  // All but the buffers and their pitches.
  ZoomBlurArguments KernelArguments(Size frame) const;

 private:
  // The steps of SetMask. The first gives `currentMask_`, the last `softMaskImage_`.
  GlimoraStatus PrepareMask(Size frame, const ImageDesc& mask, int32_t threshold);
  GlimoraStatus GrowSubjectAboutFaces();
  GlimoraStatus PrepareSoftMask();

  GlimoraStatus RemoveStrayRegions(Plane<uint8_t> mask, Size frame) const;
  void LaunchBlur(ClRun& run, const DeviceFrame& in, const DeviceFrame& out) const;
  GlimoraStatus SoftenEdge(Plane<uint8_t> luma);

  GlimoraZoomBlurParam param_;
  OwnedImage distanceImage_;  // From each pixel to the subject, at the frame's size.
  OwnedImage softMaskImage_;  // The prepared mask blurred: neither 0 nor 255 along its edge.
  HeapBuffer<FaceRect> faces_;
  bool smallFaceAtCentre_ = false;
};

}  // namespace luvolens
