// The live zoom effect: a blur along rays toward the centre, longer the farther out. It spares a
// disc about the centre, an egg shape for a single face, or each of the first four of several.
#pragma once

#include "effects/src/cl_effect.h"
#include "effects/src/faces.h"

namespace luvolens {

// The options. Any other value counts as the last, which is the default.
inline constexpr int32_t kZoomEverySample = 0;
inline constexpr int32_t kZoomAtHalfSize = 1;  // Blurs at half size, then restores what is sharp.
inline constexpr int32_t kZoomAdaptive = 2;    // Spaces the samples out as the ray grows.

// At a distance r from the centre, the blur is slope * r + offset pixels long.
struct BlurRamp {
  float slope;
  float offset;
  float sharpRadius;
};

struct ZoomFilterArguments {
  static constexpr const char* kKernelName = "ZoomFilter";

  KernelFrame source = {};
  KernelFrame destination = {};
  KernelFaces faces;  // Its count comes later than its ellipses.
  KernelPitches sourcePitches = {};
  KernelPitches destinationPitches = {};
  BlurRamp ramp;
  int32_t firstFaceCode;
  int32_t step;  // Pixels from one sample to the next.
  Size frame;
  Point centre;
  int32_t pass;
  int32_t option;

  auto Fields() const {
    return std::tie(source, destination, faces.coefficientX, faces.coefficientY, faces.centreX,
                    faces.centreY, sourcePitches, destinationPitches, ramp.slope, ramp.offset,
                    ramp.sharpRadius, firstFaceCode, faces.count, step, frame, centre, pass,
                    option);
  }
};

// Halves a frame, or resamples it to any size. Both planes of a frame have one pitch.
struct ResizeArguments {
  static constexpr const char* kKernelName = "kernel_resize_NV21";

  KernelFrame source = {};
  KernelFrame destination = {};
  int32_t sourceLumaPitch;  // Unread: the kernel steps through both planes by the next.
  Size sourceSize;
  int32_t sourcePitch;
  int32_t destinationLumaPitch;  // Unread, as the source's.
  Size destinationSize;
  int32_t destinationPitch;
  int32_t resample;  // 0 halves, and 1 resamples.

  auto Fields() const {
    return std::tie(source, destination, sourceLumaPitch, sourceSize, sourcePitch,
                    destinationLumaPitch, destinationSize, destinationPitch, resample);
  }
};

class GlimoraZoomFilterEffect final : public GlimoraClEffect {
 public:
  GlimoraZoomFilterEffect();

  GlimoraStatus Init(const GlimoraClEnvironment* environment) override;
  using Param = GlimoraZoomParam;
  void SetParam(const Param& param);
  GlimoraStatus SetOption(int32_t value) override;
  GlimoraStatus SetFaces(const FaceRect* faces, int32_t count) override;
  // Only checks the image.
  GlimoraStatus SetMask(const ImageDesc* image, const ImageDesc* mask, int32_t threshold) override;
  // A centre outside the frame counts as the nearest pixel inside.
  GlimoraStatus Process(const ImageDesc* source, const ImageDesc* mask,
                        ImageDesc* destination) override;

  // For a frame that is `shrink` times smaller than the caller's, in the blurring pass. All but the
  // frames' buffers and pitches.
  ZoomFilterArguments KernelArguments(Size frame, int shrink) const;

 private:
  enum class Pass : int32_t { kBlur = 0, kRestoreSharp = 1 };

  GlimoraStatus EnsureResizeKernel();

  // Runs the filter on a frame that is `shrink` times smaller than the caller's.
  void LaunchFilter(ClRun& run, const DeviceFrame& in, const DeviceFrame& out, int shrink,
                    Pass pass) const;
  void LaunchAtHalfSize(ClRun& run, const DeviceFrame& in, const DeviceFrame& out) const;

  GlimoraZoomParam param_;
  int32_t option_ = kZoomAdaptive;
  HeapBuffer<FaceRect> faces_;
  ClKernel resizeKernel_;
};

}  // namespace luvolens
