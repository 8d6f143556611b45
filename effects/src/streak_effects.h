// The two effects that draw the bright spots under a mask out into streaks.
#pragma once

#include "effects/src/cpu_effect.h"

namespace luvolens {

class GlimoraStreakEffect : public GlimoraCpuEffect {
 public:
  GlimoraStatus Process(const ImageDesc* source, const ImageDesc* mask,
                        ImageDesc* destination) final;

 private:
  // Whether the parameters can be used on a frame of this size.
  virtual bool Suits(Size /*frame*/) const { return true; }
  virtual void FilterRows(const MaskedFrame& frame, const ImageDesc& destination,
                          RowRange rows) const = 0;
};

// Along straight lines.
class GlimoraDirectionalBlurEffect final : public GlimoraStreakEffect {
 public:
  using Param = GlimoraDirectionalBlurParam;
  void SetParam(const Param& param);

 private:
  bool Suits(Size frame) const override;
  void FilterRows(const MaskedFrame& frame, const ImageDesc& destination,
                  RowRange rows) const override;

  GlimoraDirectionalBlurParam param_;
};

// Along circles about a centre.
class GlimoraRotationalBlurEffect final : public GlimoraStreakEffect {
 public:
  using Param = GlimoraSpinParam;
  void SetParam(const Param& param);

 private:
  void FilterRows(const MaskedFrame& frame, const ImageDesc& destination,
                  RowRange rows) const override;

  GlimoraSpinParam param_;
};

}  // namespace luvolens
