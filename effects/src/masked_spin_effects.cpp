/*
 * Prepares a mask once, then spins frame after frame with it through an OpenCL kernel. SetMask
 * grades the mask into levels, binarises it and hands the result to the derived effect's
 * PrepareSubject, which sets `currentMask_` at the frame's size. Process checks that state,
 * uploads the prepared planes, completes the arguments and launches the kernel. Angle and centre
 * are read at each launch, so SetParam may come between frames without a new SetMask.
 */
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

// Stores bare handles that the planes still own, so both planes must stay alive until the kernel
// is launched.
void SetMaskPlanes(MaskedSpinArguments& arguments, const DevicePlane& subject,
                   const DevicePlane& levels) {
  arguments.subject = subject.buffer.get();
  arguments.subjectPitch = subject.pitch();
  arguments.levels = levels.buffer.get();
  arguments.levelsPitch = levels.pitch();
}

float InnerRadiusFor(Size frame) {
  // For 1920 x 1080 the half side is 540, widened to 675, which gives an inner radius of 405 and,
  // in KernelArguments, a sharp radius of 324. The 64-bit type keeps the product with 5 from
  // overflowing.
  const int64_t halfSide = std::min(frame.width, frame.height) / 2;
  const int64_t widened = halfSide * 5 / 4;
  return kInnerRadiusScale * static_cast<float>(widened);
}

}  // namespace

void GlimoraMaskedSpinEffect::SetParam(const Param& param) { param_ = NormalisedSpinParam(param); }

GlimoraStatus GlimoraMaskedSpinEffect::SetMask(const ImageDesc* image, const ImageDesc* mask,
                                               int32_t threshold) {
  if (!CanPrepareMask(image, mask)) return GlimoraStatus::kBadInput;
  const Size frame = SizeOf(*image);
  innerRadius_ = InnerRadiusFor(frame);

  // Grades the mask as it came, since the binarised one no longer tells the values above the
  // threshold apart.
  const bool graded = levels_.Prepare(LumaOf(*mask), threshold, frame);
  threshold_ = threshold;
  const ImageDesc* binary = maskPreparation_.Binarise(mask, threshold);
  // Both results are needed. If either is missing, PrepareSubject is not called and the previous
  // preparation is dropped too.
  return FinishPreparation(graded && binary != nullptr ? PrepareSubject(*binary, frame)
                                                       : GlimoraStatus::kOutOfMemory);
}

MaskedSpinArguments GlimoraMaskedSpinEffect::KernelArguments(Size frame) const {
  // The threshold is the one for the prepared mask, not the caller's, which has done its work in
  // SetMask. Both radii also date from SetMask, so this must run after it.
  return {.frame = frame,
          .threshold = kPreparedThreshold,
          .centre = {param_.cx, param_.cy},
          .bufferWidth = BySizeClass(frame, 16, 32, 64),
          .topLevel = kTopMaskLevel,
          .step = SamplingStep(frame),
          .angle = ToRadians(param_.angle),
          .sharpRadius = kSharpShare * innerRadius_,
          .innerRadius = innerRadius_};
}

GlimoraLiveSpinEffect::GlimoraLiveSpinEffect()
    : GlimoraMaskedSpinEffect(kLiveSpinProgram, LiveSpinArguments::kKernelName) {}

GlimoraStatus GlimoraLiveSpinEffect::PrepareSubject(const ImageDesc& mask, Size frame) {
  currentMask_ = maskPreparation_.Scale(&mask, frame);
  return currentMask_ != nullptr ? GlimoraStatus::kSuccess : GlimoraStatus::kOutOfMemory;
}

GlimoraStatus GlimoraLiveSpinEffect::Process(const ImageDesc* source, const ImageDesc* mask,
                                             ImageDesc* destination) {
  if (const GlimoraStatus status = CheckInputs(source, mask, destination);
      status != GlimoraStatus::kSuccess)
    return status;

  return Run(source, destination, [&](ClRun& run, const DeviceFrame& in, const DeviceFrame& out) {
    const DevicePlane subject = run.Upload(LumaOf(*currentMask_));
    const DevicePlane levels = run.Upload(levels_.plane());
    LiveSpinArguments arguments = {KernelArguments(in.size())};
    SetMaskPlanes(arguments, subject, levels);
    run.Launch(kernel_, {in.size()}, WithFrames(arguments, in, out));
  });
}

GlimoraSpinBlurWithBufferEffect::GlimoraSpinBlurWithBufferEffect()
    : GlimoraMaskedSpinEffect(kSpinBlurWithBufferProgram,
                              SpinBlurWithBufferArguments::kKernelName) {}

GlimoraStatus GlimoraSpinBlurWithBufferEffect::PrepareSubject(const ImageDesc& mask, Size frame) {
  // Eroding takes minima and the subject has the low values, so the subject grows. It happens
  // before scaling: for a frame twice the mask's size, the two pixels become about four.
  currentMask_ = maskPreparation_.Scale(maskPreparation_.ErodeTwice(&mask), frame);
  // Distances start from the widened subject, so the buffer lies outside the added rim. If they
  // fail, SetMask clears `currentMask_` although the mask itself is ready.
  return currentMask_ != nullptr ? UpdateDistanceImage(*currentMask_, distanceImage_)
                                 : GlimoraStatus::kOutOfMemory;
}

GlimoraStatus GlimoraSpinBlurWithBufferEffect::Process(const ImageDesc* source,
                                                       const ImageDesc* mask,
                                                       ImageDesc* destination) {
  const GlimoraStatus status = CheckInputs(source, mask, destination);
  // CheckInputs has refused the frame, so the copy needs its own proof that both images are well
  // formed.
  if (status == GlimoraStatus::kNotSupported && IsPackedRgb(source->format) &&
      IsWellFormed(*source) && IsWellFormed(*destination)) {
    // The caller gets kNotSupported whether or not the copy succeeds.
    DropResult(GlimoraImageCopy(destination, source), Unread::kAlreadyFailing);
  }
  if (status != GlimoraStatus::kSuccess) return status;

  const auto launch = [&](ClRun& run, const DeviceFrame& in, const DeviceFrame& out) {
    const DevicePlane subject = run.Upload(LumaOf(*currentMask_));
    const DevicePlane distances = run.Upload(LumaOf(distanceImage_));
    const DevicePlane levels = run.Upload(levels_.plane());
    SpinBlurWithBufferArguments arguments = {KernelArguments(in.size())};
    SetMaskPlanes(arguments, subject, levels);
    arguments.distances = distances.buffer.get();
    arguments.distancesPitch = distances.pitch();
    run.Launch(kernel_, {in.size()}, WithFrames(arguments, in, out));
  };
  // Unlike the live spin, a run that fails leaves the plain frame in the destination; its status
  // is returned all the same.
  return RunOrCopy(*source, *destination, launch);
}

}  // namespace luvolens
