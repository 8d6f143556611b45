/*
 * Blurs a frame by launching an OpenCL kernel over pairs of pixels. The setters leave the angle,
 * the centre, the faces and a radius in the object, and Process packs them for the frame's size
 * before each launch. SetMask has to see the image first, because the radius follows from its size
 * and is 1 until then.
 */
#include "effects/src/spin_filter_effect.h"

#include "effects/src/images.h"
#include "effects/src/spin_angle.h"
#include "stored/spin_filter.h"

namespace luvolens {
namespace {

constexpr int32_t kStepMultiplier = 2;
constexpr float kAngleShareInDisc = 0.25f;
constexpr float kRimStart = 0.8f;  // Of the radius; from here the angle grows to its full size.

}  // namespace

GlimoraSpinFilterEffect::GlimoraSpinFilterEffect()
    : GlimoraClEffect(kSpinFilterProgram, SpinFilterArguments::kKernelName) {}

void GlimoraSpinFilterEffect::SetParam(const Param& param) { param_ = NormalisedSpinParam(param); }

GlimoraStatus GlimoraSpinFilterEffect::SetOption(int32_t /*value*/) {
  return GlimoraStatus::kSuccess;
}

GlimoraStatus GlimoraSpinFilterEffect::SetFaces(const FaceRect* faces, int32_t count) {
  return CopyFaces(faces, count, faces_);
}

GlimoraStatus GlimoraSpinFilterEffect::SetMask(const ImageDesc* image, const ImageDesc* /*mask*/,
                                               int32_t /*threshold*/) {
  if (!HasPixels(image)) return GlimoraStatus::kBadInput;
  // For 1920 by 1080 this is 540, the radius becomes 405, and the rim starts at 324. The quotients
  // are whole numbers.
  const int64_t halfSide = std::min(image->width, image->height) / 2;
  radius_ = halfSide * 3 / 4;
  return GlimoraStatus::kSuccess;
}

GlimoraStatus GlimoraSpinFilterEffect::Process(const ImageDesc* source, const ImageDesc* /*mask*/,
                                               ImageDesc* destination) {
  return Run(source, destination, [&](ClRun& run, const DeviceFrame& in, const DeviceFrame& out) {
    SpinFilterArguments arguments = KernelArguments(in.size());
    run.Launch(kernel_, PixelPairs(in.size()), WithFrames(arguments, in, out));
  });
}

SpinFilterArguments GlimoraSpinFilterEffect::KernelArguments(Size frame) const {
  const KernelFaces faces = KernelFacesOf(faces_.span());
  const float angle = ToRadians(param_.angle);
  // With face ellipses the disc gets the full angle, so that it makes no difference; without them
  // it gets a quarter, as 0.2 for 0.8 radians.
  return {.frame = frame,
          .centre = {param_.cx, param_.cy},
          .step = kStepMultiplier * SamplingStep(frame),
          .angle = angle,
          .angleInDisc = faces.HasEllipses() ? angle : angle * kAngleShareInDisc,
          .rimStart = radius_ * kRimStart,
          .radius = radius_,
          .faces = faces};
}

}  // namespace luvolens
