/*
 * Prepares a subject mask on the CPU, then blurs frames about it with an OpenCL kernel. SetParam
 * and SetFaces come before SetMask, which reads the centre and the faces to decide which regions
 * of the mask stay and how far the subject grows. SetMask leaves a mask, the distances to it and a
 * soft mask. Process sends the first two to the kernel and blends the resulting luma under the
 * third.
 */
#include "effects/src/zoom_blur_effect.h"

#include <algorithm>

#include "common/arithmetic.h"
#include "effects/src/distance_map.h"
#include "effects/src/face_regions.h"
#include "effects/src/images.h"
#include "effects/src/mask_regions.h"
#include "effects/src/plane_filters.h"
#include "stored/zoom_blur.h"

namespace luvolens {
namespace {

// A region is small up to the area of a square whose side is this part of the mask's shorter side.
constexpr int kSmallRegionDivisor = 6;
constexpr int kMinSmallRegionSide = 20;
// With several faces, small regions are spared within this part of that side from the centre.
constexpr int kSparedDivisor = 4;

constexpr float kSmallFaceShare = 0.142f;  // Of the frame's longer side.
constexpr int kEdgeBlurRadius = 2;

bool IsSmallFaceAt(Point centre, const Rect& face, Size frame) {
  // The coordinates themselves are scaled, so the slack grows with the distance from the origin.
  const auto isNear = [](float position, float low, float high) {
    // A face from 100 to 200 accepts a centre from 80 to 240, one from 1000 to 1100 accepts 800 to
    // 1320.
    return InRange(position, 0.8f * low, 1.2f * high);
  };
  // In a frame 4000 pixels long, a face of 500 takes 0.125 and is small, one of 600 takes 0.15 and
  // is not.
  const auto faceSide = static_cast<float>(std::max(face.width(), face.height()));
  return isNear(centre.x, face.left, face.right) && isNear(centre.y, face.top, face.bottom) &&
         faceSide / std::max(frame.width, frame.height) < kSmallFaceShare;
}

// The blurred luma's share peaks where the soft mask is half way, in the middle of the edge.
uint8_t BlendAtEdge(int luma, int blurred, int softMask) {
  constexpr int kShareBits = 7;
  constexpr int kWhole = 1 << kShareBits;
  // Soft values of 64 and 192 both give a share of 64, so a luma of 100 and a blurred 200 meet at
  // 150. The subtraction would leave 255 a share of 1, so it is set apart to keep the luma inside
  // the subject exact.
  const int share = softMask == 255 ? 0 : std::min(softMask, 2 * kWhole - softMask);
  return (share * blurred + (kWhole - share) * luma) >> kShareBits;
}

}  // namespace

int32_t FaceGrowthFor(Size frame, bool smallFaceAtCentre) {
  return smallFaceAtCentre ? BySizeClass(frame, 4, 10, 16) : BySizeClass(frame, 4, 6, 8);
}

int32_t SoftEdgeRadiusFor(Size frame) { return BySizeClass(frame, 6, 20, 32); }

GlimoraZoomBlurEffect::GlimoraZoomBlurEffect()
    : GlimoraMaskedEffect(kZoomBlurProgram, ZoomBlurArguments::kKernelName) {}

void GlimoraZoomBlurEffect::SetParam(const Param& param) {
  param_ = param;
  if (param_.strength == 0) param_.strength = 1;
}

GlimoraStatus GlimoraZoomBlurEffect::SetFaces(const FaceRect* faces, int32_t count) {
  return CopyFaces(faces, count, faces_);
}

GlimoraStatus GlimoraZoomBlurEffect::SetMask(const ImageDesc* image, const ImageDesc* mask,
                                             int32_t threshold) {
  if (!CanPrepareMask(image, mask)) return GlimoraStatus::kBadInput;
  const Size frame = SizeOf(*image);
  // Kept for the growth below and for the ramp in KernelArguments. A centre or faces set later
  // leave it as it is until the next SetMask.
  smallFaceAtCentre_ = faces_ && IsSmallFaceAt({param_.cx, param_.cy}, faces_[0].rect(), frame);

  GlimoraStatus status = PrepareMask(frame, *mask, threshold);
  if (status == GlimoraStatus::kSuccess)
    status = UpdateDistanceImage(*currentMask_, distanceImage_);
  if (status == GlimoraStatus::kSuccess && faces_) status = GrowSubjectAboutFaces();
  // The soft mask is blurred from the grown subject, so it comes after the growth.
  if (status == GlimoraStatus::kSuccess) status = PrepareSoftMask();
  return FinishPreparation(status);
}

GlimoraStatus GlimoraZoomBlurEffect::PrepareMask(Size frame, const ImageDesc& mask,
                                                 int32_t threshold) {
  threshold_ = threshold;
  const ImageDesc* binary = maskPreparation_.Binarise(&mask, threshold);
  if (binary == nullptr) return GlimoraStatus::kOutOfMemory;
  // Values other than 0 and 255 can end the clean-up early. The mask still serves.
  if (RemoveStrayRegions(LumaOf(*binary), frame) == GlimoraStatus::kOutOfMemory)
    return GlimoraStatus::kOutOfMemory;
  currentMask_ = maskPreparation_.Scale(maskPreparation_.Erode(binary), frame);
  return currentMask_ != nullptr ? GlimoraStatus::kSuccess : GlimoraStatus::kOutOfMemory;
}

GlimoraStatus GlimoraZoomBlurEffect::RemoveStrayRegions(Plane<uint8_t> mask, Size frame) const {
  const int shorterSide = std::min(mask.width(), mask.height());
  // A mask of 640 x 480 gives a side of 80 and a limit of 6400 pixels. Where the shorter side is
  // under 120 the minimum takes over: 90 / 6 is 15, so the limit is 20 * 20 = 400.
  const int smallSide = std::max(shorterSide / kSmallRegionDivisor, kMinSmallRegionSide);
  const int64_t areaLimit = int64_t{smallSide} * smallSide;
  // The centre is in frame pixels: with a mask 640 wide and a frame 4000 wide, 2000 becomes 320.
  // The ratio of the widths serves both axes, so mask and frame need the same proportions.
  const float scale = static_cast<float>(mask.width()) / frame.width;
  const Point centre = {TruncateToInt(scale * param_.cx), TruncateToInt(scale * param_.cy)};

  if (faces_.size() <= 1) {
    return GlimoraKeepMainRegion(mask, centre, areaLimit, Connectivity::kEight);
  }
  return GlimoraRemoveSmallRegions(mask, centre, shorterSide / kSparedDivisor, areaLimit,
                                   Connectivity::kEight);
}

GlimoraStatus GlimoraZoomBlurEffect::GrowSubjectAboutFaces() {
  GrowFaceRegions(LumaOf(*currentMask_), LumaOf(distanceImage_), faces_.span(), /*scale=*/1,
                  FaceGrowthFor(SizeOf(*currentMask_), smallFaceAtCentre_));
  // The distances belong to the mask before its growth, so they are measured again for the kernel.
  return UpdateDistanceImage(*currentMask_, distanceImage_);
}

GlimoraStatus GlimoraZoomBlurEffect::PrepareSoftMask() {
  const Size frame = SizeOf(*currentMask_);
  if (!AcquireImage(softMaskImage_, frame, FMT_GRAY)) return GlimoraStatus::kOutOfMemory;
  return BoxFilterParallel(pool_.get(), LumaOf(*currentMask_), LumaOf(softMaskImage_),
                           SoftEdgeRadiusFor(frame));
}

GlimoraStatus GlimoraZoomBlurEffect::Process(const ImageDesc* source, const ImageDesc* mask,
                                             ImageDesc* destination) {
  if (const GlimoraStatus status = CheckInputs(source, mask, destination);
      status != GlimoraStatus::kSuccess)
    return status;

  const GlimoraStatus blurred = RunOrCopy(
      *source, *destination,
      [&](ClRun& run, const DeviceFrame& in, const DeviceFrame& out) { LaunchBlur(run, in, out); });
  // Works in place on the luma that the blur left, so it comes second. It runs even after a failed
  // blur, whose status then wins over its own.
  const GlimoraStatus softened = SoftenEdge(LumaOf(*destination));
  return blurred != GlimoraStatus::kSuccess ? blurred : softened;
}

ZoomBlurArguments GlimoraZoomBlurEffect::KernelArguments(Size frame) const {
  // With an offset of -16, a strength of 84 and a half diagonal of 1000, the slope is 0.1: the
  // length passes 0 at a radius of 160 and reaches the strength at 1000. A small face brings the
  // offset nearer to 0 in the second and third size class, so the ramp passes 0 closer to the
  // centre.
  const int32_t offset =
      smallFaceAtCentre_ ? -BySizeClass(frame, 8, 10, 16) : -BySizeClass(frame, 8, 16, 32);
  return {.slope = (int64_t{param_.strength} - offset) / HalfDiagonal(frame),
          .offset = offset,
          .fullLengthDistance = BySizeClass(frame, 16, 64, 128),
          .step = SamplingStep(frame),
          .frame = frame,
          .threshold = threshold_ == kNoThreshold ? kPreparedThreshold : threshold_,
          .strength = param_.strength,
          .centre = {param_.cx, param_.cy}};
}

void GlimoraZoomBlurEffect::LaunchBlur(ClRun& run, const DeviceFrame& in,
                                       const DeviceFrame& out) const {
  // The arguments take bare handles, so these two planes have to stay in scope until the launch.
  const DevicePlane subject = run.Upload(LumaOf(*currentMask_));
  const DevicePlane distances = run.Upload(LumaOf(distanceImage_));
  ZoomBlurArguments arguments = KernelArguments(in.size());
  arguments.subject = subject.buffer.get();
  arguments.subjectPitch = subject.pitch();
  arguments.distances = distances.buffer.get();
  arguments.distancesPitch = distances.pitch();
  run.Launch(kernel_, {in.size()}, WithFrames(arguments, in, out));
}

GlimoraStatus GlimoraZoomBlurEffect::SoftenEdge(Plane<uint8_t> luma) {
  if (!AcquireImage(scratchImage_, luma.size(), FMT_GRAY)) return GlimoraStatus::kOutOfMemory;
  // The blur goes to a scratch image because the blend below still needs the luma as it was.
  const GlimoraStatus status =
      BoxFilterParallel(pool_.get(), luma, LumaOf(scratchImage_), kEdgeBlurRadius);
  if (status != GlimoraStatus::kSuccess) return status;

  const auto [width, height] = luma.size();
  for (int y = 0; y < height; ++y) {
    const uint8_t* blurred = LumaOf(scratchImage_).Row(y);
    const uint8_t* softMask = LumaOf(softMaskImage_).Row(y);
    uint8_t* row = luma.Row(y);
    for (int x = 0; x < width; ++x) row[x] = BlendAtEdge(row[x], blurred[x], softMask[x]);
  }
  return GlimoraStatus::kSuccess;
}

}  // namespace luvolens
