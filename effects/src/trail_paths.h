// The three trails. They differ in the path of the subject. A step beyond the last gives kNoEffect.
#pragma once

#include "effects/src/trail_effect.h"

namespace luvolens {

// Turns and scales the subject about a centre.
class GlimoraRotateScaleTrailEffect final : public GlimoraTrailEffect {
 public:
  using Param = GlimoraRotateScaleTrailParam;
  void SetParam(const Param& param);
  GlimoraStatus ProcessStep(const ImageDesc* source, const ImageDesc* mask, int32_t step,
                            ImageDesc* temporary, ImageDesc* destination) override;

 private:
  GlimoraRotateScaleTrailParam param_;
};

// Shifts the subject along a line.
class GlimoraShiftTrailEffect final : public GlimoraTrailEffect {
 public:
  using Param = GlimoraShiftTrailParam;
  void SetParam(const Param& param);
  GlimoraStatus ProcessStep(const ImageDesc* source, const ImageDesc* mask, int32_t step,
                            ImageDesc* temporary, ImageDesc* destination) override;

 private:
  GlimoraShiftTrailParam param_;
};

// Turns the subject about a centre, and pushes it outward or inward. Unless the strength is 0, each
// SetParam needs a SetMask after it; a step before that gives kNoEffect.
class GlimoraSpiralTrailEffect final : public GlimoraTrailEffect {
 public:
  using Param = GlimoraSpiralTrailParam;
  void SetParam(const Param& param);
  GlimoraStatus SetMask(const ImageDesc* image, const ImageDesc* mask, int32_t threshold) override;
  GlimoraStatus ProcessStep(const ImageDesc* source, const ImageDesc* mask, int32_t step,
                            ImageDesc* temporary, ImageDesc* destination) override;

 private:
  bool IsPureTurn() const;
  GlimoraStatus BuildSpiralTable(const MaskedFrame& frame);

  GlimoraSpiralTrailParam param_;
  Spiral spiral_ = {};
  OwnedPlane<SpiralEntry> spiralTable_;  // For `spiral_` and `currentMask_`, or empty.
};

}  // namespace luvolens
