// What the trails and the streaks do around their drawing: check the images, choose the mask, and
// soften its border.
#pragma once

#include "effects/src/effect.h"
#include "effects/src/masked_frame.h"

namespace luvolens {

class GlimoraCpuEffect : public GlimoraEffect {
 protected:
  // Whether `input` can be drawn into `destination`. kBadInput unless they are two images of one
  // size and format; kNotSupported unless that is two-plane or packed RGB.
  static GlimoraStatus CheckImages(const ImageDesc* input, const ImageDesc* destination);

  // The effects work with the prepared mask or, without one, with the caller's `mask`. It must be
  // there, and have the source's size, before the two are put together.
  bool MaskFits(const ImageDesc& source, const ImageDesc* mask) const;
  MaskedFrame MaskedFrameOf(const ImageDesc& source, const ImageDesc* mask) const;

  // Without a prepared mask there is no border, and `scratch` is not needed.
  GlimoraStatus SoftenBorder(ImageDesc* image, ImageDesc* scratch);
};

}  // namespace luvolens
