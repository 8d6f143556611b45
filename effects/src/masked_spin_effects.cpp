#include "effects/src/masked_spin_effects.h"

#include <algorithm>

#include "effects/src/distance_map.h"
#include "effects/src/images.h"
#include "effects/src/spin_angle.h"
#include "stored/live_spin.h"
#include "stored/spin_blur_with_buffer.h"

namespace luvolens {
namespace {

constexpr float kInnerRadiusScale = 0.6f;
constexpr float kSharpShare = 0.8f;  // Of the inner radius.

float InnerRadiusFor(Size frame) {
  const int64_t halfSide = std::min(frame.width, frame.height) / 2;
  const int64_t widened = halfSide * 5 / 4;
  return kInnerRadiusScale * static_cast<float>(widened);
}

}  // namespace

void GlimoraMaskedSpinEffect::SetParam(const Param& param) { param_ = NormalisedSpinParam(param); }

Status GlimoraMaskedSpinEffect::SetMask(const ImageDesc* image, const ImageDesc* mask,
                                        int32_t threshold) {
  if (!CanPrepareMask(image, mask)) return kBadArgument;
  const Size frame = SizeOf(*image);
  innerRadius_ = InnerRadiusFor(frame);

  const bool graded = levels_.Prepare(LumaOf(*mask), threshold, frame);
  threshold_ = threshold;
  const ImageDesc* binary = maskPreparation_.Binarise(mask, threshold);
  return FinishPreparation(graded && binary != nullptr ? PrepareSubject(*binary, frame)
                                                       : kNoMemory);
}

MaskedSpinArguments GlimoraMaskedSpinEffect::KernelArguments(Size frame) const {
  return {.threshold = kPreparedThreshold,
          .centre = {param_.cx, param_.cy},
          .bufferWidth = BySizeClass(frame, 16, 32, 64),
          .topLevel = kTopMaskLevel,
          .step = SamplingStep(frame),
          .angle = ToRadians(param_.angle),
          .sharpRadius = kSharpShare * innerRadius_,
          .innerRadius = innerRadius_};
}

GlimoraLiveSpinEffect::GlimoraLiveSpinEffect()
    : GlimoraMaskedSpinEffect(kLiveSpinProgram, "DoLiveSpin") {}

Status GlimoraLiveSpinEffect::PrepareSubject(const ImageDesc& mask, Size frame) {
  currentMask_ = maskPreparation_.Scale(&mask, frame);
  return currentMask_ != nullptr ? kOk : kNoMemory;
}

Status GlimoraLiveSpinEffect::Process(const ImageDesc* source, const ImageDesc* mask,
                                      ImageDesc* destination) {
  if (const Status status = CheckInputs(source, mask, destination); status != kOk) return status;

  return Run(source, destination, [&](ClRun& run, const DeviceFrame& in, const DeviceFrame& out) {
    const DevicePlane subject = run.Upload(LumaOf(*currentMask_));
    const DevicePlane levels = run.Upload(levels_.plane());
    const auto [threshold, centre, bufferWidth, topLevel, step, angle, sharpRadius, innerRadius] =
        KernelArguments(in.size());
    run.Launch(kernel_, {in.size()}, in, out, subject, levels, in.pitches(), out.pitches(),
               subject.pitch(), levels.pitch(), in.size(), threshold, centre, topLevel, step, angle,
               sharpRadius, innerRadius);
  });
}

GlimoraSpinBlurWithBufferEffect::GlimoraSpinBlurWithBufferEffect()
    : GlimoraMaskedSpinEffect(kSpinBlurWithBufferProgram, "SpinBlurWithBuffer") {}

Status GlimoraSpinBlurWithBufferEffect::PrepareSubject(const ImageDesc& mask, Size frame) {
  currentMask_ = maskPreparation_.Scale(maskPreparation_.ErodeTwice(&mask), frame);
  return currentMask_ != nullptr ? UpdateDistanceImage(*currentMask_, distanceImage_) : kNoMemory;
}

Status GlimoraSpinBlurWithBufferEffect::Process(const ImageDesc* source, const ImageDesc* mask,
                                                ImageDesc* destination) {
  const Status status = CheckInputs(source, mask, destination);
  if (status == kUnsupported && IsPackedRgb(source->format) && IsWellFormed(*source) &&
      IsWellFormed(*destination)) {
    static_cast<void>(GlimoraImageCopy(destination, source));  // The call has failed already.
  }
  if (status != kOk) return status;

  const auto launch = [&](ClRun& run, const DeviceFrame& in, const DeviceFrame& out) {
    const DevicePlane subject = run.Upload(LumaOf(*currentMask_));
    const DevicePlane distances = run.Upload(LumaOf(distanceImage_));
    const DevicePlane levels = run.Upload(levels_.plane());
    const auto [threshold, centre, bufferWidth, topLevel, step, angle, sharpRadius, innerRadius] =
        KernelArguments(in.size());
    run.Launch(kernel_, {in.size()}, in, out, subject, distances, levels, in.pitches(),
               out.pitches(), subject.pitch(), distances.pitch(), levels.pitch(), in.size(),
               threshold, centre, bufferWidth, topLevel, step, angle, sharpRadius, innerRadius);
  };
  return RunOrCopy(*source, *destination, launch);
}

}  // namespace luvolens
