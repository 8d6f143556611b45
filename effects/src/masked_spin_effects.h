// The two spins that a mask guides. The background turns by an angle that grows with its level in
// the mask. The subject turns by a tenth of the full angle, and stays sharp about the centre.
#pragma once

#include "effects/src/mask_levels.h"
#include "effects/src/masked_effect.h"

namespace luvolens {

// What the two kernels take. Only the second reads the buffer's width and the distances.
struct MaskedSpinArguments {
  KernelFrame source = {};
  KernelFrame destination = {};
  cl_mem subject = nullptr;  // The prepared mask.
  cl_mem levels = nullptr;
  KernelPitches sourcePitches = {};
  KernelPitches destinationPitches = {};
  int32_t subjectPitch = 0;
  int32_t levelsPitch = 0;
  Size frame;
  int32_t threshold;  // Of the subject in the prepared mask.
  Point centre;
  int32_t bufferWidth;  // From the subject, where the background turns by its level's angle.
  int32_t topLevel;
  int32_t step;  // Pixels of arc from one sample to the next.
  float angle;   // The full angle, in radians.
  // Within the first the subject is sharp; from the second on it turns by its whole share.
  float sharpRadius;
  float innerRadius;
};

// The kernel keeps the other spin's distance parameters, which it does not read.
struct LiveSpinArguments : MaskedSpinArguments {
  static constexpr const char* kKernelName = "DoLiveSpin";

  int32_t distancesPitch = 0;

  auto Fields() const {
    return std::tie(source, destination, subject, levels, sourcePitches, destinationPitches,
                    subjectPitch, distancesPitch, levelsPitch, frame, threshold, centre,
                    bufferWidth, topLevel, step, angle, sharpRadius, innerRadius);
  }
};

struct SpinBlurWithBufferArguments : MaskedSpinArguments {
  static constexpr const char* kKernelName = "SpinBlurWithBuffer";

  cl_mem distances = nullptr;  // From each pixel to the subject.
  int32_t distancesPitch = 0;

  auto Fields() const {
    return std::tie(source, destination, subject, distances, levels, sourcePitches,
                    destinationPitches, subjectPitch, distancesPitch, levelsPitch, frame, threshold,
                    centre, bufferWidth, topLevel, step, angle, sharpRadius, innerRadius);
  }
};

class GlimoraMaskedSpinEffect : public GlimoraMaskedEffect {
 public:
  using Param = GlimoraSpinParam;
  void SetParam(const Param& param);
  GlimoraStatus SetMask(const ImageDesc* image, const ImageDesc* mask, int32_t threshold) override;

  // All but the buffers and their pitches.
  MaskedSpinArguments KernelArguments(Size frame) const;

 protected:
  using GlimoraMaskedEffect::GlimoraMaskedEffect;

  // Derives `currentMask_` from the binarised mask.
  virtual GlimoraStatus PrepareSubject(const ImageDesc& mask, Size frame) = 0;

  GlimoraSpinParam param_;
  MaskLevels levels_;

 private:
  float innerRadius_ = 0;
};

// Samples points on each pixel's circle and their mirror images. With kNoThreshold, a mask of the
// frame's size is not copied: it and its descriptor must last until the last frame is processed.
class GlimoraLiveSpinEffect final : public GlimoraMaskedSpinEffect {
 public:
  GlimoraLiveSpinEffect();

  GlimoraStatus Process(const ImageDesc* source, const ImageDesc* mask,
                        ImageDesc* destination) override;

 private:
  GlimoraStatus PrepareSubject(const ImageDesc& mask, Size frame) override;
};

// Samples the exact arc. The subject is widened by two pixels of the mask, and in a buffer around
// it the angle rises gradually to the background's.
class GlimoraSpinBlurWithBufferEffect final : public GlimoraMaskedSpinEffect {
 public:
  GlimoraSpinBlurWithBufferEffect();

  // A packed RGB frame is kNotSupported, but is copied to the destination.
  GlimoraStatus Process(const ImageDesc* source, const ImageDesc* mask,
                        ImageDesc* destination) override;

 private:
  GlimoraStatus PrepareSubject(const ImageDesc& mask, Size frame) override;

  OwnedImage distanceImage_;
};

}  // namespace luvolens
