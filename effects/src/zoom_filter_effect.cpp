/*
 * Zooms a frame with OpenCL kernels alone, from settings and without a prepared mask.
 * KernelArguments turns the strength, radius, faces and centre into kernel values for the size of
 * the frame at hand. Process takes one of two paths: a single launch at full size, or a chain of
 * four that halves the frame, blurs it, enlarges the result and makes a last pass at full size.
 * The chain needs a second kernel, created when the option asks for it.
 */
#include "effects/src/zoom_filter_effect.h"

#include <algorithm>

#include "common/arithmetic.h"
#include "effects/src/images.h"
#include "stored/zoom_filter.h"

namespace luvolens {
namespace {

constexpr int32_t kStepMultiplier = 2;
constexpr float kMinRadiusScale = 0.0001f;
constexpr int32_t kNoFaceCode = -1;

BlurRamp RampFor(Size frame, int32_t strength, float radiusScale, bool hasEllipses) {
  const float toCorner = HalfDiagonal(frame);
  const float sharpRadius = std::min(frame.width, frame.height) / 4 * radiusScale;
  // With ellipses the ramp starts at the centre itself and reaches the strength at the half
  // diagonal. The sharp radius is passed on but does not shift it.
  if (hasEllipses) return {strength / toCorner, 0, sharpRadius};
  if (sharpRadius >= toCorner) return {0, 0, sharpRadius};  // The ramp would fall, not rise.

  const int64_t atCorner = int64_t{strength} + BySizeClass(frame, 8, 16, 32);
  // With toCorner 2500, sharpRadius 750 and atCorner 175, the slope is 0.1 and the offset -75: the
  // length is 0 at 750 and 175 at 2500.
  const float slope = atCorner / (toCorner - sharpRadius);
  return {slope, -(sharpRadius * slope), sharpRadius};
}

KernelFaces ShrunkFaces(std::span<const FaceRect> faces, int shrink) {
  std::array<FaceRect, kMaxKernelFaces> shrunk;
  // Faces past the kernel's limit are dropped.
  const size_t count = std::min(faces.size(), shrunk.size());
  std::transform(faces.begin(), faces.begin() + count, shrunk.begin(), [=](const FaceRect& face) {
    return FaceRect{face.code, face.left / shrink, face.top / shrink, face.right / shrink,
                    face.bottom / shrink};
  });
  return KernelFacesOf({shrunk.data(), count});
}

// Rounded down to whole chroma pairs.
Size HalfOf(Size frame) {
  // 1922 x 1082 gives 960 x 540. A side under 4 gives 0, and Process then stays at full size.
  return {RoundDownToMultiple(frame.width / 2, 2), RoundDownToMultiple(frame.height / 2, 2)};
}

}  // namespace

GlimoraZoomFilterEffect::GlimoraZoomFilterEffect()
    : GlimoraClEffect(kZoomFilterProgram, ZoomFilterArguments::kKernelName) {}

GlimoraStatus GlimoraZoomFilterEffect::Init(const GlimoraClEnvironment* environment) {
  const GlimoraStatus status = GlimoraClEffect::Init(environment);
  return status == GlimoraStatus::kSuccess ? EnsureResizeKernel() : status;
}

GlimoraStatus GlimoraZoomFilterEffect::EnsureResizeKernel() {
  // A kernel that exists is kept, even while another option is set, so repeated calls cost
  // nothing.
  if (option_ != kZoomAtHalfSize || resizeKernel_) return GlimoraStatus::kSuccess;
  return GlimoraClEnvironment::CreateKernel(program_.get(), ResizeArguments::kKernelName,
                                            resizeKernel_);
}

void GlimoraZoomFilterEffect::SetParam(const Param& param) {
  param_ = param;
  param_.strength = std::max(param_.strength, 1);
  // The negated comparison also catches NaN, which compares as false and so falls back to 1.
  if (!(param_.radiusScale >= kMinRadiusScale)) param_.radiusScale = 1;
}

GlimoraStatus GlimoraZoomFilterEffect::SetOption(int32_t value) {
  option_ = value;
  // Before Init it is too early. After it, Process reports a kernel that is missing.
  DropResult(EnsureResizeKernel(), Unread::kReportedLater);
  return GlimoraStatus::kSuccess;
}

GlimoraStatus GlimoraZoomFilterEffect::SetFaces(const FaceRect* faces, int32_t count) {
  return CopyFaces(faces, count, faces_);
}

GlimoraStatus GlimoraZoomFilterEffect::SetMask(const ImageDesc* image, const ImageDesc* /*mask*/,
                                               int32_t /*threshold*/) {
  return HasPixels(image) ? GlimoraStatus::kSuccess : GlimoraStatus::kBadInput;
}

GlimoraStatus GlimoraZoomFilterEffect::Process(const ImageDesc* source, const ImageDesc* /*mask*/,
                                               ImageDesc* destination) {
  return Run(source, destination, [&](ClRun& run, const DeviceFrame& in, const DeviceFrame& out) {
    if (option_ == kZoomAtHalfSize && HalfOf(in.size()).area() > 0) {
      LaunchAtHalfSize(run, in, out);
    } else {
      LaunchFilter(run, in, out, /*shrink=*/1, Pass::kBlur);
    }
  });
}

ZoomFilterArguments GlimoraZoomFilterEffect::KernelArguments(Size frame, int shrink) const {
  const KernelFaces faces = ShrunkFaces(faces_.span(), shrink);
  const int32_t firstFaceCode = faces_ ? faces_[0].code : kNoFaceCode;
  // The strength is a length in pixels and shrinks with the frame. The radius scale is a ratio
  // that RampFor applies to the frame it is given, so it stays.
  const BlurRamp ramp =
      RampFor(frame, param_.strength / shrink, param_.radiusScale, faces.HasEllipses());
  const int32_t step =
      option_ == kZoomEverySample ? 1 : kStepMultiplier * SamplingStep(frame) / shrink;
  // Divided first, then clamped: at a shrink of 2 and in a frame 2000 wide, 5000 becomes 2500 and
  // then 1999. The frame needs at least one pixel each way, or std::clamp gets its limits in the
  // wrong order.
  const Point centre = {std::clamp(param_.cx / shrink, 0, frame.width - 1),
                        std::clamp(param_.cy / shrink, 0, frame.height - 1)};
  return {.faces = faces,
          .ramp = ramp,
          .firstFaceCode = firstFaceCode,
          .step = step,
          .frame = frame,
          .centre = centre,
          .pass = static_cast<int32_t>(Pass::kBlur),
          .option = option_};
}

void GlimoraZoomFilterEffect::LaunchFilter(ClRun& run, const DeviceFrame& in,
                                           const DeviceFrame& out, int shrink, Pass pass) const {
  ZoomFilterArguments arguments = KernelArguments(in.size(), shrink);
  arguments.pass = static_cast<int32_t>(pass);
  run.Launch(kernel_, PixelPairs(in.size()), WithFrames(arguments, in, out));
}

void GlimoraZoomFilterEffect::LaunchAtHalfSize(ClRun& run, const DeviceFrame& in,
                                               const DeviceFrame& out) const {
  constexpr int32_t kHalve = 0;
  constexpr int32_t kResample = 1;
  constexpr int kHalvedPerItem = 4;
  const auto resize = [&](const DeviceFrame& from, const DeviceFrame& to, Size items,
                          int32_t resample) {
    run.Launch(resizeKernel_, {items},
               ResizeArguments{.source = from.buffers(),
                               .destination = to.buffers(),
                               .sourceLumaPitch = from.luma.pitch(),
                               .sourceSize = from.size(),
                               .sourcePitch = from.chroma.pitch(),
                               .destinationLumaPitch = to.luma.pitch(),
                               .destinationSize = to.size(),
                               .destinationPitch = to.chroma.pitch(),
                               .resample = resample});
  };

  const Size half = HalfOf(in.size());
  const DeviceFrame halfIn = run.CreateFrame(half);
  const DeviceFrame halfOut = run.CreateFrame(half);
  // One item covers four halved pixels of a row, rounded up for the remainder: a width of 958
  // takes 240 items.
  resize(in, halfIn, {(half.width + kHalvedPerItem - 1) / kHalvedPerItem, half.height}, kHalve);
  LaunchFilter(run, halfIn, halfOut, /*shrink=*/2, Pass::kBlur);
  resize(halfOut, out, out.size(), kResample);
  // Comes last because it works on the enlarged blur already in `out`, with the full-size `in` as
  // its source. The shrink of 1 puts faces, centre and ramp back into full-size pixels.
  LaunchFilter(run, in, out, /*shrink=*/1, Pass::kRestoreSharp);
}

}  // namespace luvolens
