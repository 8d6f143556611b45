// What all light-spot effects have in common: their operations, a pool, images that are kept from
// frame to frame, and the preparation of a mask.
#pragma once

#include <cstdint>

#include "common/image_desc.h"
#include "common/thread_pool.h"
#include "effects/glimora.h"
#include "effects/status.h"

namespace luvolens {

// As a threshold: the mask holds only 0 and 255 already.
inline constexpr int32_t kNoThreshold = -1;

// The threshold of a prepared mask, whose edges a resize has softened.
inline constexpr int32_t kPreparedThreshold = 10;

// A caller's mask made ready for the effects: binarised, eroded, brought to the frame's size, and
// the ring at its border. Each step gives the mask that the next works on: null when memory runs
// out, or when it was given null. The images are kept from call to call.
class MaskPreparation {
 public:
  // Gives `mask` itself for kNoThreshold, else `binaryImage`.
  const ImageDesc* Binarise(const ImageDesc* mask, int32_t threshold);

  // Gives `erodedImage`, the mask after one 3 x 3 erosion.
  const ImageDesc* Erode(const ImageDesc* mask);

  // Gives `maskImage`, the mask after two; `erodedImage` keeps the first.
  const ImageDesc* ErodeTwice(const ImageDesc* mask);

  // Gives `mask` itself when it has that size, else `scaledMaskImage`.
  const ImageDesc* Scale(const ImageDesc* mask, Size size);

  // After ErodeTwice: `bandImage`, 255 on the ring that the second erosion removed and 0 elsewhere,
  // at the frame's size. False, with no band, when memory runs out.
  [[nodiscard]] bool MarkBand(Size frame);

  const ImageDesc& bandImage() const { return bandImage_; }

 private:
  OwnedImage binaryImage_;  // These four have the size of the caller's mask.
  OwnedImage erodedImage_;
  OwnedImage maskImage_;
  OwnedImage ringImage_;        // The band before its resize, when the sizes differ.
  OwnedImage scaledMaskImage_;  // These two have the frame's.
  OwnedImage bandImage_;
};

class GlimoraEffect {
 public:
  GlimoraEffect();
  GlimoraEffect(const GlimoraEffect&) = delete;
  virtual ~GlimoraEffect() = default;

  // False when memory or threads ran out in the constructor. The effect then works on the caller's
  // thread alone.
  bool HasPool() const { return pool_ != nullptr; }

  // An effect answers kNotSupported to those of these that it does not replace. Each also takes a
  // parameter block, of its own type `Param`, through a SetParam that the handle calls.
  virtual GlimoraStatus SetOption(int32_t value);
  virtual GlimoraStatus SetFaces(const FaceRect* faces, int32_t count);
  virtual GlimoraStatus Process(const ImageDesc* source, const ImageDesc* mask,
                                ImageDesc* destination);
  virtual GlimoraStatus ProcessStep(const ImageDesc* source, const ImageDesc* mask, int32_t step,
                                    ImageDesc* temporary, ImageDesc* destination);

  // Binarises the mask, erodes it twice and brings it to the image's size, as `currentMask_`. The
  // ring that the second erosion removed becomes the band. A failure leaves no prepared mask.
  virtual GlimoraStatus SetMask(const ImageDesc* image, const ImageDesc* mask, int32_t threshold);

  // Brings a FMT_GRAY depth plane to the image's size, as `depthImage_`. kOutOfMemory leaves none.
  virtual GlimoraStatus SetDepth(const ImageDesc* image, const ImageDesc* depth);

  // 255 where the source lies above the threshold, else 0, over the destination's size.
  static void ThresholdPlane(ConstPlane<uint8_t> source, Plane<uint8_t> destination,
                             int32_t threshold);

  // Blurs `image` where `band` is not 0: the luma of a two-plane frame by a box of `radius`, packed
  // RGB by a 3 x 3 kernel. kBadInput unless `scratch` is like `image` and `band` has its size.
  GlimoraStatus SmoothBorderBand(ImageDesc* image, ImageDesc* scratch, const ImageDesc* band,
                                 int radius);

 protected:
  OwnedPool pool_;
  int32_t threshold_ = kNoThreshold;        // Of the last preparation.
  const ImageDesc* currentMask_ = nullptr;  // Its result, at the frame's size.
  MaskPreparation maskPreparation_;

  OwnedImage depthImage_;    // Of the frame's size.
  OwnedImage scratchImage_;  // Of a smoothing.
};

// Whether a preparation can work on these two: both have pixels, and the mask is well formed and
// has a size that the resize accepts.
bool CanPrepareMask(const ImageDesc* image, const ImageDesc* mask);

}  // namespace luvolens
