/*
 * Turns a step number into the place where the subject's copy goes, and hands that to the shared
 * drawing code. The warps start from a destination pixel and ask where to read, so each matrix
 * here is the reverse of the subject's move. The spiral also needs a table with an entry per
 * pixel: SetMask builds it, SetParam throws it away, and without it ProcessStep draws nothing
 * unless the strength is close to 0.
 */
#include "effects/src/trail_paths.h"

#include <algorithm>
#include <cmath>

#include "effects/src/spin_angle.h"

namespace luvolens {
namespace {

// Step 0 has made one move already. `step` lies below the step count, so this cannot overflow.
float TurnAt(int32_t step, float degreesPerStep) { return ToRadians(degreesPerStep * (step + 1)); }

// By repeated multiplication, which ends early once the product has stopped changing.
float Power(float base, int32_t exponent) {
  float product = 1;
  // A base of 1 ends at once, a larger one at infinity, and a smaller one when the product is too
  // small to shrink further, so a huge step count does not mean as many multiplications.
  for (int32_t i = 0; i < exponent && product * base != product; ++i) product *= base;
  return product;
}

// The last column is the centre less its own turned and scaled image, so the centre stays in
// place. A quarter turn about (10, 0) at scale 1 takes (10, 0) to itself and (11, 0) to (10, 1).
AffineMatrix TurnAbout(Point centre, float radians, float scale) {
  const float cosine = scale * std::cos(radians);
  const float sine = scale * std::sin(radians);
  const auto [cx, cy] = centre;
  return {cosine, -sine,  cx - (cosine * cx - sine * cy),
          sine,   cosine, cy - (sine * cx + cosine * cy)};
}

}  // namespace

void GlimoraRotateScaleTrailEffect::SetParam(const Param& param) {
  constexpr float kMinScale = 0.95f;
  constexpr float kMaxScale = 1.05f;
  param_ = param;
  // Not-a-number fails the comparison and becomes the lower limit, so 1 / scale is always finite.
  param_.scale = param_.scale >= kMinScale ? std::min(param_.scale, kMaxScale) : kMinScale;
}

GlimoraStatus GlimoraRotateScaleTrailEffect::ProcessStep(const ImageDesc* source,
                                                         const ImageDesc* mask, int32_t step,
                                                         ImageDesc* temporary,
                                                         ImageDesc* destination) {
  const StepImages images = {source, mask, temporary, destination};
  if (!images.AreAllGiven()) return GlimoraStatus::kBadInput;
  if (step >= param_.steps) return GlimoraStatus::kNoEffect;
  // The scale is inverted because the matrix leads back to the source: with 1.05, step 1 reads at
  // about 0.907 of the distance from the centre, which enlarges the copy.
  return DrawAffineStep(images, TurnAbout({param_.cx, param_.cy}, TurnAt(step, param_.angle),
                                          Power(1 / param_.scale, step + 1)));
}

void GlimoraShiftTrailEffect::SetParam(const Param& param) { param_ = param; }

GlimoraStatus GlimoraShiftTrailEffect::ProcessStep(const ImageDesc* source, const ImageDesc* mask,
                                                   int32_t step, ImageDesc* temporary,
                                                   ImageDesc* destination) {
  if (step >= param_.steps) return GlimoraStatus::kNoEffect;
  const float direction = ToRadians(param_.angle);
  const auto distance = static_cast<float>(int64_t{step + 1} * param_.step);
  // With 5 pixels a step, step 2 has a distance of 15. At 0 degrees each pixel reads 15 to its
  // left, so the copy moves right; at 90 degrees it moves up.
  return DrawAffineStep({source, mask, temporary, destination},
                        {1, 0, -std::cos(direction) * distance,  //
                         0, 1, std::sin(direction) * distance});
}

void GlimoraSpiralTrailEffect::SetParam(const Param& param) {
  constexpr float kPixelsPerRadian = 100;
  constexpr float kMinAngle = 0.000001f;
  param_ = param;

  // The sign makes a positive strength push outward, whichever way the subject turns.
  const float strength = param_.strength * kPixelsPerRadian;
  // The source radius is the pixel's own plus turn times this strength. A parameter of 0.1 gives
  // 10 pixels per radian; for a turn of 0.5 the negative sign makes a pixel read 5 pixels nearer
  // the centre, which moves the copy outward.
  spiral_ = {{param_.cx, param_.cy}, param_.angle > kMinAngle ? -strength : strength};
  // Its radii were worked out for the old strength and centre.
  spiralTable_ = {};
}

GlimoraStatus GlimoraSpiralTrailEffect::SetMask(const ImageDesc* image, const ImageDesc* mask,
                                                int32_t threshold) {
  const GlimoraStatus status = GlimoraTrailEffect::SetMask(image, mask, threshold);
  if (status == GlimoraStatus::kBadInput) return status;  // The last preparation stands.
  spiralTable_ = {};
  if (status != GlimoraStatus::kSuccess || IsPureTurn() || param_.steps < 1) return status;
  return BuildSpiralTable(MaskedFrameOf(*image, mask));
}

GlimoraStatus GlimoraSpiralTrailEffect::ProcessStep(const ImageDesc* source, const ImageDesc* mask,
                                                    int32_t step, ImageDesc* temporary,
                                                    ImageDesc* destination) {
  const StepImages images = {source, mask, temporary, destination};
  if (!images.AreAllGiven()) return GlimoraStatus::kBadInput;
  if (step >= param_.steps) return GlimoraStatus::kNoEffect;

  const float turn = TurnAt(step, param_.angle);
  if (IsPureTurn()) return DrawAffineStep(images, TurnAbout(spiral_.centre, turn, 1));
  if (!spiralTable_) {
    // Images that do not fit are still reported as such, ahead of the missing table.
    const GlimoraStatus status = CheckStep(images);
    return status == GlimoraStatus::kSuccess ? GlimoraStatus::kNoEffect : status;
  }
  return DrawStep(images, [&](const TrailSource& from) {
    SpiralWarpParallel(pool_.get(), from, spiral_, spiralTable_, turn, *destination);
  });
}

bool GlimoraSpiralTrailEffect::IsPureTurn() const {
  constexpr float kMinStrength = 0.0001f;
  // This is in pixels per radian, so the parameter itself has to be below a millionth in size.
  return std::abs(spiral_.strength) < kMinStrength;
}

GlimoraStatus GlimoraSpiralTrailEffect::BuildSpiralTable(const MaskedFrame& frame) {
  // Sized for the whole frame, but filled only under the mask. When this fails the table stays
  // empty, and later steps give kNoEffect.
  spiralTable_ = OwnedPlane<SpiralEntry>::Allocate(SizeOf(frame.image));
  if (!spiralTable_) return GlimoraStatus::kOutOfMemory;
  FillSpiralTable(pool_.get(), frame, spiral_, spiralTable_);
  return GlimoraStatus::kSuccess;
}

}  // namespace luvolens
