#include "engine/src/camera_exchange.h"

#include <numeric>

#include <gtest/gtest.h>

#include "rectification/rotation.h"

namespace luvolens::test {
namespace {

TEST(CameraExchange, SwapsTheCamerasAndReversesTheirPose) {
  CalibrationRecord record;
  std::iota(record.begin(), record.end(), 0.0f);
  CaliRecord_SwapCameras(record);

  const Vector3f rotation = ROVINTE_TiltAnglesToRotVec({-23, -24, -25});
  for (int i = 0; i < 49; ++i) {
    const float expected = i < 20 ? (i + 10) % 20 : i < 23 ? rotation[i - 20] : i < 29 ? -i : i;
    EXPECT_NEAR(record[i], expected, 1e-5) << i;
  }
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
