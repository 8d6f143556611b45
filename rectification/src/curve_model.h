// Distortion curves: where they come from, and how they become radial factors. A lens moves a
// point away from the principal point by its radial factor.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "common/memory.h"
#include "rectification/maps.h"

namespace luvolens {

// Field height 1 is the half diagonal of the image.
DistortionCurve ROVINTE_CurveFromPolynomial(Size imageSize, float focalLength,
                                            const RadialTerms& radial);

// Evaluates a curve at distances from the principal point.
class RadialFactors {
 public:
  // The last segment of the curve is extended up to `reachInTenths` of the field height. From there
  // on the factor is 1.
  RadialFactors(const DistortionCurve& curve, const Intrinsics& camera, int reachInTenths);

  // `squaredRadius` is in pixels.
  float At(float squaredRadius) const;

 private:
  DistortionCurve curve_;
  float heightPerPixel_;
  int reachInTenths_;
};

// Entry i is the factor for the squared radii from i << kRadialLutShift up to the next entry's.
using RadialLut = Buffer<float>;

inline constexpr int kRadialLutShift = 10;

// A bound on the squared radius, in the camera's pixels, that a map of this size looks up.
// `inverse` takes its pixels to the camera's rays. There is none when the map reaches the horizon,
// or some 32000 pixels from the principal point.
std::optional<int32_t> ROVINTE_RadialLutExtent(const Matrix3f& inverse, Size mapSize,
                                               const Intrinsics& camera);

RectifyStatus ROVINTE_FillRadialLut(const DistortionCurve& curve, const Intrinsics& camera,
                                    std::span<float> entries);

// Makes the table for an extent. Spare entries of 0 follow those that the extent needs.
RectifyStatus BuildRadialLut(const DistortionCurve& curve, const Intrinsics& camera, int32_t extent,
                             RadialLut& table);

}  // namespace luvolens
