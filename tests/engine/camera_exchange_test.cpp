#include "engine/src/camera_exchange.h"

#include <cmath>
#include <numeric>

#include <gtest/gtest.h>

namespace luvolens::test {
namespace {

// The rotation vector of tilt angles in degrees, through the tilt matrix and its axis and angle.
// 180 degrees stand for 3.141592657.
Vector3 PlainRotationVector(double a, double b, double c) {
  const auto radians = [](double degrees) { return degrees / 180 * 3.141592657; };
  const double sa = std::sin(radians(a)), ca = std::cos(radians(a));
  const double sb = std::sin(radians(b)), cb = std::cos(radians(b));
  const double sc = std::sin(radians(c)), cc = std::cos(radians(c));
  const double r[3][3] = {{cb * cc, sa * sb * cc + ca * sc, sa * sc - ca * sb * cc},
                          {-cb * sc, ca * cc - sa * sb * sc, ca * sb * sc + sa * cc},
                          {sb, -sa * cb, ca * cb}};
  const Vector3 skew = {r[2][1] - r[1][2], r[0][2] - r[2][0], r[1][0] - r[0][1]};
  const double sine = std::sqrt(skew[0] * skew[0] + skew[1] * skew[1] + skew[2] * skew[2]) / 2;
  const double angle = std::acos((r[0][0] + r[1][1] + r[2][2] - 1) / 2);
  return {skew[0] * angle / (2 * sine), skew[1] * angle / (2 * sine), skew[2] * angle / (2 * sine)};
}

// The cameras' ten words change places; tilt and translation are negated, and the rotation vector
// becomes that of the negated tilt. The rest stays.
template <typename Words, typename Swap>
void ExpectCamerasSwapped(Swap swap, double tolerance) {
  Words words;
  std::iota(words.begin(), words.end(), 0.0);
  words[23] = 3;  // Tilt angles of a few degrees, one of them negative.
  words[24] = -8;
  words[25] = 35;
  const Words before = words;
  swap(words);

  const Vector3 rotation = PlainRotationVector(-3, 8, -35);
  for (int i = 0; i < static_cast<int>(words.size()); ++i) {
    const double expected = i < 20   ? before[(i + 10) % 20]
                            : i < 23 ? rotation[i - 20]
                            : i < 29 ? -before[i]
                                     : before[i];
    EXPECT_NEAR(words[i], expected, tolerance) << i;
  }
}

TEST(CameraExchange, SwapsTheCamerasAndReversesTheirPose) {
  ExpectCamerasSwapped<CalibrationRecord>(CaliRecord_SwapCameras, 2e-7);
  ExpectCamerasSwapped<CalibrationPayload>(CaliRecord_SwapCamerasDouble, 1e-13);
}

TEST(CameraExchange, AnglesBecomeVectorsUpToAHalfTurn) {
  EXPECT_EQ(CaliRot_AnglesToVector({}), Vector3{});
  EXPECT_NEAR(CaliRot_AnglesToVector({0, 0, 90})[2], -3.141592657 / 2, 1e-12);
  EXPECT_NEAR(CaliRot_AnglesToVector({0, 180, 0})[1], 3.14159265, 1e-7);
}

TEST(CameraExchange, ItsDecompositionComplainsOfTooFewRows) {
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Cali_Svd({{.rows = 2, .cols = 3}, {}, {}, {}}));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "#rows must be > #cols \n");
}

}  // namespace
}  // namespace luvolens::test
