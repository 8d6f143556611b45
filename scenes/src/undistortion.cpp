/*
 * Maps a pixel of a real, turned lens to the pixel where the main lens, free of distortion, would
 * see the same ray. The constructor inverts the distortion curve once into a table over the
 * distance from the optical centre. Each call then needs just a lookup, a rotation and a
 * projection, which keeps it cheap enough to run for every pixel.
 */
#include "scenes/src/undistortion.h"

#include <algorithm>
#include <cmath>

namespace luvolens::scenes {
namespace {

constexpr int kStepsPerField = 2048;
constexpr int kSteps = kStepsPerField * 5 / 4;  // An off-centre lens has corners beyond height 1.
constexpr int kIterations = 8;

// Real radius over ideal radius. The curve's last segment goes on beyond its end.
float DistortionAt(const LensCurve& curve, float fieldHeight) {
  const int lastSegment = static_cast<int>(curve.size()) - 2;
  const float position = fieldHeight * (lastSegment + 1);
  // Height 1 would start a segment past the end, so it is kept in the last one, where lerp carries
  // on beyond its end. Curve values are percentages: -2 gives 0.98.
  const int segment = std::min(static_cast<int>(position), lastSegment);
  return 1 + std::lerp(curve[segment], curve[segment + 1], position - segment) / 100;
}

// Rodrigues' formula, for the opposite angle.
std::array<float, 9> InverseRotation(const std::array<float, 3>& rotation) {
  const float angle = std::hypot(rotation[0], rotation[1], rotation[2]);
  // With no rotation the axis is zero, the cosine 1 and t 0, which yields the identity without
  // dividing by zero.
  const float toAxis = angle > 0 ? 1 / angle : 0;
  const float x = rotation[0] * toAxis;
  const float y = rotation[1] * toAxis;
  const float z = rotation[2] * toAxis;
  const float c = std::cos(angle);
  const float s = -std::sin(angle);
  const float t = 1 - c;
  return {t * x * x + c,     t * x * y - s * z, t * x * z + s * y,  //
          t * x * y + s * z, t * y * y + c,     t * y * z - s * x,  //
          t * x * z - s * y, t * y * z + s * x, t * z * z + c};
}

}  // namespace

// Field height 1 is the distance from the optical centre to the image's origin. With a centre at
// {2000, 1500} that is 2500 pixels, or about 0.82 steps per pixel.
Undistortion::Undistortion(const Lens& lens, const std::array<float, 3>& rotation,
                           const Lens& mainLens)
    : lens_(lens),
      mainLens_(mainLens),
      turnBack_(InverseRotation(rotation)),
      stepsPerPixel_(kStepsPerField / std::hypot(lens.cx, lens.cy)),
      factors_(kSteps, 1) {
  for (int step = 0; step < kSteps; ++step) {
    const float realHeight = (step + 0.5f) / kStepsPerField;
    // The curve is given over the ideal height, which is what is sought, so each round evaluates
    // it at the last estimate, starting from the real height. A constant -2 settles at 1 / 0.98 =
    // 1.0204.
    for (int i = 0; i < kIterations; ++i) {
      factors_[step] = 1 / DistortionAt(lens.curve, realHeight * factors_[step]);
    }
  }
}

Vec2 Undistortion::operator()(Vec2 point) const {
  const Vec2 real = point - Vec2{lens_.cx, lens_.cy};
  const auto step = static_cast<int>(std::sqrt(Dot(real, real)) * stepsPerPixel_);
  // Points beyond the table use its last factor.
  const Vec2 ideal = real * factors_[std::min(step, kSteps - 1)];

  const Vec2 ray = {ideal.x / lens_.fx, ideal.y / lens_.fy};
  const float* m = turnBack_.data();
  // The turned ray no longer has depth 1, so it is divided by its depth before the main lens
  // projects it.
  const float depth = m[6] * ray.x + m[7] * ray.y + m[8];
  return {mainLens_.fx * (m[0] * ray.x + m[1] * ray.y + m[2]) / depth + mainLens_.cx,
          mainLens_.fy * (m[3] * ray.x + m[4] * ray.y + m[5]) / depth + mainLens_.cy};
}

}  // namespace luvolens::scenes
