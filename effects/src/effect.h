// What all light-spot effects have in common: their operations, a pool, work images that are kept
// from frame to frame, and the preparation of a mask.
#pragma once

#include <cstdint>

#include "common/image_desc.h"
#include "common/status.h"
#include "common/thread_pool.h"
#include "effects/glimora.h"

namespace luvolens {

// As a threshold: the mask holds only 0 and 255 already.
inline constexpr int32_t kNoThreshold = -1;

// The threshold of a prepared mask, whose edges a resize has softened.
inline constexpr int32_t kPreparedThreshold = 10;

class GlimoraEffect {
 public:
  GlimoraEffect();
  GlimoraEffect(const GlimoraEffect&) = delete;
  virtual ~GlimoraEffect() = default;

  // False when memory or threads ran out in the constructor. The effect then works on the caller's
  // thread alone.
  bool HasPool() const { return pool_ != nullptr; }

  // An effect answers kUnsupported to those of these that it does not replace.
  [[nodiscard]] virtual Status SetParam(const void* block);
  [[nodiscard]] virtual Status SetOption(int32_t value);
  [[nodiscard]] virtual Status SetFaces(const FaceRect* faces, int32_t count);
  [[nodiscard]] virtual Status Process(const ImageDesc* source, const ImageDesc* mask,
                                       ImageDesc* destination);
  [[nodiscard]] virtual Status ProcessStep(const ImageDesc* source, const ImageDesc* mask,
                                           int32_t step, ImageDesc* temporary,
                                           ImageDesc* destination);

  // Binarises the mask, erodes it twice and brings it to the image's size, as `currentMask_`. The
  // ring that the second erosion removed becomes `bandImage_`. A failure leaves no prepared mask.
  [[nodiscard]] virtual Status SetMask(const ImageDesc* image, const ImageDesc* mask,
                                       int32_t threshold);

  // Brings a FMT_GRAY depth plane to the image's size, as `depthImage_`. kNoMemory leaves none.
  [[nodiscard]] virtual Status SetDepth(const ImageDesc* image, const ImageDesc* depth);

  // 255 where the source lies above the threshold, else 0, over the destination's size.
  static void ThresholdPlane(ConstPlane<uint8_t> source, Plane<uint8_t> destination,
                             int32_t threshold);

  // Blurs `image` where `band` is not 0: the luma of a two-plane frame by a box of `radius`, packed
  // RGB by a 3 x 3 kernel. kBadArgument unless `scratch` is like `image` and `band` has its size.
  [[nodiscard]] Status SmoothBorderBand(ImageDesc* image, ImageDesc* scratch, const ImageDesc* band,
                                        int radius);

 protected:
  // Each gives its image at the size and format asked for, or null when memory runs out.
  virtual ImageDesc* AcquireMaskImage(Size size);
  virtual ImageDesc* AcquireScaledMaskImage(Size size);
  ImageDesc* AcquireErodedImage(Size size);
  ImageDesc* AcquireBandImage(Size size);
  ImageDesc* AcquireScratchImage(Size size, uint32_t format);
  ImageDesc* AcquireWorkImageA(Size size, uint32_t format);
  ImageDesc* AcquireWorkImageB(Size size, uint32_t format);

  // The steps of a mask's preparation. Each gives the mask that the next works on; null when
  // memory runs out or when it was given null.

  // Stores the threshold. Gives `mask` itself for kNoThreshold, else `maskImage_`.
  const ImageDesc* BinariseMask(const ImageDesc* mask, int32_t threshold);
  // Gives `erodedImage_`.
  const ImageDesc* ErodeMask(const ImageDesc* mask);
  // Gives `maskImage_`, and leaves the result of the first erosion in `erodedImage_`.
  const ImageDesc* ErodeMaskTwice(const ImageDesc* mask);
  // Gives `mask` itself when it has that size, else `scaledMaskImage_`.
  const ImageDesc* ScaleMask(const ImageDesc* mask, Size size);

  OwnedPool pool_;
  int32_t threshold_ = kNoThreshold;        // Of the last preparation.
  const ImageDesc* currentMask_ = nullptr;  // Its result, at the frame's size.

  OwnedImage maskImage_;  // These two have the size of the caller's mask.
  OwnedImage erodedImage_;
  OwnedImage scaledMaskImage_;  // These three have the frame's.
  OwnedImage bandImage_;
  OwnedImage depthImage_;
  OwnedImage scratchImage_;
  OwnedImage workImageA_;
  OwnedImage workImageB_;
};

// Whether a preparation can work on these two: both have pixels, and the mask is well formed and
// has a size that the resize accepts.
bool CanPrepareMask(const ImageDesc* image, const ImageDesc* mask);

}  // namespace luvolens
