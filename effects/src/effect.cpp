/*
 * Turns a caller's mask into an eroded mask and a border band at the frame's size, and blurs
 * images along such a band. SetMask chains threshold, two erosions and resize, and a null from one
 * step passes through the rest; the band is then marked from the two erosions that the chain left
 * behind. The results stay in images that the effect owns. SmoothBorderBand takes its band as an
 * argument and changes pixels only where that band is not 0.
 */
#include "effects/src/effect.h"

#include "common/arithmetic.h"
#include "common/simd.h"
#include "effects/src/images.h"
#include "effects/src/plane_filters.h"
#include "effects/src/plane_resize.h"

namespace luvolens {
namespace {

constexpr uint32_t kEffectWorkers = 4;

// Gives the image itself on success, so that steps can be nested and a failed allocation travels
// on as null.
ImageDesc* Acquired(OwnedImage& image, Size size, uint32_t format = FMT_GRAY) {
  return AcquireImage(image, size, format) ? &image : nullptr;
}

// These two fill a gray image that has just been acquired, and give it back. They give null when it
// is null, or when memory runs out.

const ImageDesc* ErodeInto(ImageDesc* image, const ImageDesc& source) {
  if (image == nullptr) return nullptr;
  return Erode3x3Parallel(nullptr, 1, LumaOf(source), LumaOf(*image)) == GlimoraStatus::kSuccess
             ? image
             : nullptr;
}

const ImageDesc* ResizeInto(ImageDesc* image, ConstPlane<uint8_t> source) {
  return image != nullptr && ResizeOrCopy(source, LumaOf(*image)) ? image : nullptr;
}

// Sets each pixel of `out` to rule(pixels...), which is given sixteen pixels of each plane in
// `planes` at the same place.
template <typename Rule, typename... Planes>
void ComputePixels(Plane<uint8_t> out, Rule rule, Planes... planes) {
  // `out` may also be one of the inputs, as in TakeInsideBand: a group is loaded from all planes
  // before its results are stored. The loops follow the size of `out`, so no input may be smaller.
  const auto computeGroup = [=](uint8_t* results, const auto*... pixels) {
    hn::StoreU(rule(hn::LoadU(kU8x16, pixels)...), kU8x16, results);
  };
  for (int y = 0; y < out.height(); ++y) {
    ForEachGroup<16>(out.width(), computeGroup, out.Row(y), ConstPlane<uint8_t>(planes).Row(y)...);
  }
}

// 255 where the two differ, and 0 elsewhere.
void MarkDifferences(ConstPlane<uint8_t> outer, ConstPlane<uint8_t> inner, Plane<uint8_t> out) {
  ComputePixels(
      out, [](U8x16 a, U8x16 b) { return hn::Not(hn::VecFromMask(kU8x16, hn::Eq(a, b))); }, outer,
      inner);
}

// Keeps `image` where the band is 0 and takes `source` elsewhere. A resized band can hold values
// between 0 and 255, and these count as inside.
void TakeInsideBand(ConstPlane<uint8_t> source, ConstPlane<uint8_t> band, Plane<uint8_t> image) {
  ComputePixels(
      image,
      [](U8x16 inside, U8x16 outside, U8x16 mark) {
        return hn::IfThenElse(hn::Eq(mark, hn::Zero(kU8x16)), outside, inside);
      },
      source, image, band);
}

// Weights 1 2 1 each way. The outermost pixels are left alone.
void GlimoraSmoothBand3x3(ConstPlane<Colour> source, ConstPlane<uint8_t> band,
                          Plane<Colour> image) {
  for (int y = 1; y < image.height() - 1; ++y) {
    for (int x = 1; x < image.width() - 1; ++x) {
      if (band(x, y) == 0) continue;
      for (int channel = 0; channel < 3; ++channel) {
        const auto across = [&](int row) {
          return source(x - 1, row)[channel] + 2 * source(x, row)[channel] +
                 source(x + 1, row)[channel];
        };
        // The weights add up to 16, so the shift by 4 brings the sum back to a byte: nine pixels
        // of 100 give 1600, and 1600 / 16 is 100.
        image(x, y)[channel] = RoundingShiftRight(across(y - 1) + 2 * across(y) + across(y + 1), 4);
      }
    }
  }
}

}  // namespace

bool CanPrepareMask(const ImageDesc* image, const ImageDesc* mask) {
  return HasPixels(image) && image->width > 0 && image->height > 0 && HasPixels(mask) &&
         IsWellFormed(*mask) && mask->width <= kMaxResizeSourceWidth;
}

const ImageDesc* MaskPreparation::Binarise(const ImageDesc* mask, int32_t threshold) {
  if (mask == nullptr || threshold == kNoThreshold) return mask;
  if (Acquired(binaryImage_, SizeOf(*mask)) == nullptr) return nullptr;
  GlimoraEffect::ThresholdPlane(LumaOf(*mask), LumaOf(binaryImage_), threshold);
  return &binaryImage_;
}

const ImageDesc* MaskPreparation::Erode(const ImageDesc* mask) {
  return mask == nullptr ? nullptr : ErodeInto(Acquired(erodedImage_, SizeOf(*mask)), *mask);
}

const ImageDesc* MaskPreparation::ErodeTwice(const ImageDesc* mask) {
  // The second pass reads `erodedImage_` and writes to another image, because MarkBand later
  // compares the two results.
  if (Erode(mask) == nullptr) return nullptr;
  return ErodeInto(Acquired(maskImage_, SizeOf(erodedImage_)), erodedImage_);
}

const ImageDesc* MaskPreparation::Scale(const ImageDesc* mask, Size size) {
  if (mask == nullptr || SizeOf(*mask) == size) return mask;
  return ResizeInto(Acquired(scaledMaskImage_, size), LumaOf(*mask));
}

bool MaskPreparation::MarkBand(Size frame) {
  const Size maskSize = SizeOf(maskImage_);
  // At equal sizes the ring is drawn straight into `bandImage_`. A 320 x 240 mask for a 640 x 480
  // frame goes by way of `ringImage_` and a resize.
  OwnedImage& ring = maskSize == frame ? bandImage_ : ringImage_;
  bool marked = Acquired(ring, maskSize) != nullptr;
  if (marked) {
    MarkDifferences(LumaOf(erodedImage_), LumaOf(maskImage_), LumaOf(ring));
    marked =
        &ring == &bandImage_ || ResizeInto(Acquired(bandImage_, frame), LumaOf(ring)) != nullptr;
  }
  // A band left from an earlier call would not belong to this mask, so it is freed.
  if (!marked) GlimoraImageFree(&bandImage_);
  return marked;
}

GlimoraEffect::GlimoraEffect() : pool_(ThreadPool_Create(kDefaultMemoryHandle, kEffectWorkers)) {}

GlimoraStatus GlimoraEffect::SetOption(int32_t /*value*/) { return GlimoraStatus::kNotSupported; }

GlimoraStatus GlimoraEffect::SetFaces(const FaceRect* /*faces*/, int32_t /*count*/) {
  return GlimoraStatus::kNotSupported;
}

GlimoraStatus GlimoraEffect::Process(const ImageDesc* /*source*/, const ImageDesc* /*mask*/,
                                     ImageDesc* /*destination*/) {
  return GlimoraStatus::kNotSupported;
}

GlimoraStatus GlimoraEffect::ProcessStep(const ImageDesc* /*source*/, const ImageDesc* /*mask*/,
                                         int32_t /*step*/, ImageDesc* /*temporary*/,
                                         ImageDesc* /*destination*/) {
  return GlimoraStatus::kNotSupported;
}

GlimoraStatus GlimoraEffect::SetMask(const ImageDesc* image, const ImageDesc* mask,
                                     int32_t threshold) {
  if (!CanPrepareMask(image, mask)) return GlimoraStatus::kBadInput;

  threshold_ = threshold;
  MaskPreparation& steps = maskPreparation_;
  // ErodeTwice writes to `maskImage_` and Scale at most to `scaledMaskImage_`, so `currentMask_`
  // points to an image of the effect and not to the caller's, even without a threshold.
  currentMask_ = steps.Scale(steps.ErodeTwice(steps.Binarise(mask, threshold)), SizeOf(*image));
  if (currentMask_ != nullptr && steps.MarkBand(SizeOf(*image))) return GlimoraStatus::kSuccess;
  // Mask and band go together: if only the band fails, the finished mask is dropped too.
  currentMask_ = nullptr;
  return GlimoraStatus::kOutOfMemory;
}

GlimoraStatus GlimoraEffect::SetDepth(const ImageDesc* image, const ImageDesc* depth) {
  if (!CanPrepareMask(image, depth) || depth->format != FMT_GRAY) return GlimoraStatus::kBadInput;
  if (ResizeInto(Acquired(depthImage_, SizeOf(*image), FMT_GRAY), LumaOf(*depth)) != nullptr)
    return GlimoraStatus::kSuccess;
  GlimoraImageFree(&depthImage_);
  return GlimoraStatus::kOutOfMemory;
}

void GlimoraEffect::ThresholdPlane(ConstPlane<uint8_t> source, Plane<uint8_t> destination,
                                   int32_t threshold) {
  // Each byte lies above a negative threshold. One over 255 becomes 255, which no byte exceeds,
  // and gives 0 everywhere. With 10, a level of 10 gives 0 and 11 gives 255.
  if (threshold < 0) return FillPlane(destination, 255);
  const U8x16 limit = hn::Set(kU8x16, SaturateToByte(threshold));
  ComputePixels(
      destination, [=](U8x16 level) { return hn::VecFromMask(kU8x16, hn::Gt(level, limit)); },
      source);
}

GlimoraStatus GlimoraEffect::SmoothBorderBand(ImageDesc* image, ImageDesc* scratch,
                                              const ImageDesc* band, int radius) {
  if (!HasPixels(image) || !HasPixels(scratch) || !HasPixels(band)) return GlimoraStatus::kBadInput;
  if (!IsTwoPlaneYuv(image->format) && !IsPackedRgb(image->format))
    return GlimoraStatus::kNotSupported;
  if (!HaveSameShape(*image, *scratch) || SizeOf(*band) != SizeOf(*image))
    return GlimoraStatus::kBadInput;

  if (IsPackedRgb(image->format)) {
    // The blur reads the copy and writes to `image`; otherwise pixels already blurred would enter
    // the sums of their neighbours. `radius` plays no part in this branch.
    CopyPlane(ColoursOf(*image), ColoursOf(*scratch));
    GlimoraSmoothBand3x3(ColoursOf(*scratch), LumaOf(*band), ColoursOf(*image));
    return GlimoraStatus::kSuccess;
  }
  // The whole luma is blurred into `scratch`, and `image` changes only after that has succeeded.
  // The chroma plane is left as it is.
  const GlimoraStatus status =
      BoxFilterParallel(pool_.get(), LumaOf(*image), LumaOf(*scratch), radius);
  if (status == GlimoraStatus::kSuccess)
    TakeInsideBand(LumaOf(*scratch), LumaOf(*band), LumaOf(*image));
  return status;
}

}  // namespace luvolens
