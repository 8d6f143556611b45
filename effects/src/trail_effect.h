// What the trails have in common. A trail is drawn in steps, each of which lightens one more copy
// of the subject into a picture, a little further along a path.
//
// Call SetParam, then SetMask and, at will, SetDepth and SetOption; then ProcessStep for the steps
// 0, 1 and so on. Each draws onto a copy of `temporary`, which it then uses as scratch memory.
#pragma once

#include "effects/src/cpu_effect.h"
#include "effects/src/images.h"
#include "effects/src/trail_warps.h"

namespace luvolens {

// As an option: copy whole pixels. With any other value the luma is interpolated.
inline constexpr int32_t kNearestSampling = 1;

class GlimoraTrailEffect : public GlimoraCpuEffect {
 public:
  GlimoraStatus SetOption(int32_t value) override;
  GlimoraStatus SetMask(const ImageDesc* image, const ImageDesc* mask, int32_t threshold) override;
  // Takes the depth and the subject image that it makes, or with kOutOfMemory neither: the steps
  // then follow the mask, as before any depth.
  GlimoraStatus SetDepth(const ImageDesc* image, const ImageDesc* depth) override;

  // The image of the last SetDepth, black along its edges and where the depth is 0. It has no
  // planes when that image was neither two-plane nor packed RGB.
  const ImageDesc& subjectImage() const { return subjectImage_; }

 protected:
  struct StepImages {
    const ImageDesc* source;
    const ImageDesc* mask;
    ImageDesc* temporary;
    ImageDesc* destination;

    bool AreAllGiven() const { return source && mask && temporary && destination; }
  };

  GlimoraTrailEffect() = default;

  // kSuccess when DrawStep can work on these.
  GlimoraStatus CheckStep(const StepImages& images) const;

  // One step, whose copy is drawn by warp(const TrailSource&). The destination is untouched when
  // the images do not fit.
  template <typename Warp>
  GlimoraStatus DrawStep(const StepImages& images, Warp warp) {
    GlimoraStatus status = CheckStep(images);
    if (status == GlimoraStatus::kSuccess)
      status = GlimoraImageCopy(images.destination, images.temporary);
    if (status != GlimoraStatus::kSuccess) return status;
    warp(SourceOf(images));
    return SoftenBorder(images.destination, images.temporary);
  }

  GlimoraStatus DrawAffineStep(const StepImages& images, const AffineMatrix& matrix);

 private:
  GlimoraStatus BuildMaskDistance();
  GlimoraStatus BuildSubjectImage(const ImageDesc& image);
  TrailSource SourceOf(const StepImages& images) const;

  int32_t option_ = 0;
  OwnedImage subjectImage_;
  OwnedImage maskDistanceImage_;  // Of `currentMask_`, while there is one.
};

}  // namespace luvolens
