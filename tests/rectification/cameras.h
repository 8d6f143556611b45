// A camera pair for the tests of rectification, and its geometry stated plainly in double
// precision.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "rectification/maps.h"
#include "support/images.h"

namespace luvolens::test {

inline constexpr StereoPair<Size> kFullSizes = {{4000, 3000}, {3264, 2448}};
// Entry i is the change of radius in percent at i tenths of the field height, which is the
// distance from the principal point to the image origin.
inline constexpr DistortionCurve kBarrelCurve = {0,     -0.1f, -0.2f, -0.4f, -0.5f, -0.8f,
                                                 -1.1f, -1.5f, -2.0f, -2.4f, -3.0f};
inline constexpr DistortionCurve kWavyCurve = {0,    0.3f, 0.2f, 0,    -0.2f, -0.1f,
                                               0.2f, 0.5f, 0.9f, 1.0f, 0.7f};

// For images of kFullSizes.
inline CalibrationBlock ModuleCalibration() {
  // Intrinsics are fx, fy, cx, cy. Rotation and then translation take a point from left to right
  // camera coordinates. The packed sizes stay 0, which means no crop.
  return {.left = {.intrinsics = {3100, 3090, 2010, 1490}, .radial = {0.06f, -0.11f, 0.04f}},
          .right = {.intrinsics = {2560, 2570, 1620, 1235}, .radial = {-0.04f, 0.03f, -0.01f}},
          .rotation = {0.012f, -0.02f, 0.015f},
          .translation = {-12, 0.6f, 0.3f}};
}

template <typename T, size_t kCount>
testing::AssertionResult AllNear(const std::array<T, kCount>& actual,
                                 const std::array<T, kCount>& expected, double tolerance) {
  // A comparison with not-a-number is false, so such an element counts as a mismatch.
  const auto near = [=](T a, T b) { return std::abs(a - b) <= tolerance; };
  if (std::ranges::equal(actual, expected, near)) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << testing::PrintToString(actual) << " is not " << testing::PrintToString(expected);
}

struct TestMap {
  explicit TestMap(Size size) : x(size, 3), y(size, 1) {}
  // Builders write through this view into the planes of a const TestMap, which therefore has to
  // outlive it.
  operator RectifyMap() const { return {x, y}; }

  // Looks at the first pixel alone, and relies on new planes having the same fill.
  bool IsUnwritten() const { return x(0, 0) == TestPlane<float>(Size{1, 1})(0, 0); }

  TestPlane<float> x;
  TestPlane<float> y;
};

struct Position {
  double x;
  double y;
};

// The radial factor for the point (x, y) at depth 1.
using Lens = std::function<double(double x, double y)>;

inline Lens PolynomialLens(RadialTerms k) {
  return [k](double x, double y) {
    // With the left terms of ModuleCalibration, the point (1, 0) gives 1 + 0.06 - 0.11 + 0.04 =
    // 0.99.
    const double r2 = x * x + y * y;
    return 1 + r2 * (k.k1 + r2 * (k.k2 + r2 * k.k3));
  };
}

inline Lens CurveLens(const DistortionCurve& curve, Intrinsics camera) {
  return [=](double x, double y) {
    const double tenths =
        10 * std::hypot(camera.fx * x, camera.fy * y) / std::hypot(camera.cx, camera.cy);
    // The cap at 9 lets the last segment run on beyond the field height. At 2.5 tenths
    // kBarrelCurve gives the mean of -0.2 and -0.4 percent, a factor of 0.997.
    const int i = std::min(static_cast<int>(tenths), 9);
    return 1 + std::lerp(curve[i], curve[i + 1], tenths - i) / 100;
  };
}

inline Vector3 Turned(const Vector3& point, const Vector3f& rvec) {
  const Vector3 r = {rvec[0], rvec[1], rvec[2]};
  const double angle = Length3(r);
  // A zero vector has no axis to normalize.
  if (angle == 0) return point;
  const Vector3 once = Cross3(Normalize3(r), point);
  const Vector3 twice = Cross3(Normalize3(r), once);
  Vector3 turned;
  for (int i = 0; i < 3; ++i) {
    // Rodrigues' formula with two cross products: a quarter turn about z takes (1, 0, 0) to (0, 1,
    // 0), as the second product cancels the point itself.
    turned[i] = point[i] + std::sin(angle) * once[i] + (1 - std::cos(angle)) * twice[i];
  }
  return turned;
}

inline Position Seen(const Vector3& point, const Intrinsics& camera, const Lens& lens) {
  // The depth must not be 0. The lens factor applies before focal length and centre, so it scales
  // distances from the principal point.
  const double x = point[0] / point[2];
  const double y = point[1] / point[2];
  return {camera.fx * x * lens(x, y) + camera.cx, camera.fy * y * lens(x, y) + camera.cy};
}

// How far the map is, at worst, from showing the view `rectified` to a camera turned by `rvec`.
inline double WorstError(const RectifyMap& map, const Intrinsics& rectified, const Vector3f& rvec,
                         const Intrinsics& camera, const Lens& lens) {
  double worst = 0;
  // Visits about 40 rows of a tall map, for example every 16th of 600, and every row below a
  // height of 40.
  for (int v = 0; v < map.size().height; v += 1 + map.size().height / 40) {
    for (int u = 0; u < map.size().width; ++u) {
      const Vector3 ray = {(u - double{rectified.cx}) / rectified.fx,
                           (v - double{rectified.cy}) / rectified.fy, 1};
      const Position expected = Seen(Turned(ray, rvec), camera, lens);
      const double error = std::hypot(map.x(u, v) - expected.x, map.y(u, v) - expected.y);
      // std::max would keep the old worst value and hide a not-a-number. Returned as it is, it
      // fails the callers' EXPECT_LT.
      if (std::isnan(error)) return error;
      worst = std::max(worst, error);
    }
  }
  return worst;
}

}  // namespace luvolens::test
