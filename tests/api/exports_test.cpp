/*
 * Pins the contract of the exported functions: refused arguments, failed creation, defaults,
 * conversions and the calibration record. The tests call them as a host would and compare return
 * values and error codes. Where a setting has to be seen, they look through the instance into the
 * engine context.
 */
#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "api/src/context.h"
#include "engine/calibration.h"
#include "engine/src/engine_context.h"
#include "instance.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

TEST(Exports, NullPointersAreRefused) {
  const Instance instance;
  int32_t values[17] = {};
  // The list is built in full before the loop body runs, so all these calls are made even if an
  // early expectation fails.
  for (const int32_t result : {
           TOV_LUVO_Init(nullptr),
           TOV_LUVO_Uninit(nullptr),
           TOV_LUVO_SetCaliData(nullptr, nullptr),
           TOV_LUVO_SetCameraImageInfo(nullptr, values),
           TOV_LUVO_SetCameraImageInfo(instance, nullptr),
           TOV_LUVO_SetImageDegree(nullptr, 0),
           TOV_LUVO_SetProcessMode(nullptr, 0),
           TOV_LUVO_SetRefocusEffectMode(nullptr, 0),
           TOV_LUVO_SetRefocusEffectIntensity(nullptr, 0),
           TOV_LUVO_SetZoomScale(nullptr, 1),
           TOV_LUVO_SetMeasurdistance(nullptr, 1),
           TOV_LUVO_GetDefaultParam(nullptr),
           TOV_LUVO_GetFaceFocusStates(nullptr, values),
           TOV_LUVO_GetFaceFocusStates(instance, nullptr),
           TOV_LUVO_GetPosPoint(nullptr),
       }) {
    EXPECT_EQ(result, LUVO_BAD_ARGUMENT);
  }
  EXPECT_EQ(TOV_LUVO_GetBokehDepthMap(instance, nullptr), nullptr);
  EXPECT_EQ(TOV_LUVO_GenStereoDepthMap(nullptr, nullptr, nullptr, nullptr), nullptr);
  // Without an instance the reason must still reach the caller through the error pointer.
  EXPECT_EQ(TOV_LUVO_GetBokehDepthMap(nullptr, values), nullptr);
  EXPECT_EQ(values[0], LUVO_BAD_ARGUMENT);
}

TEST(Exports, InitSucceedsWholeOrLeavesNothing) {
  for (const Resource resource : {Resource::kMemory, Resource::kThreads}) {
    ForEachShortage(resource, [](Shortage&) {
      LuvoContext stale;
      // Starts at a stale object and not at null, so an Init that fails without clearing the
      // pointer is caught: the expected result would then be LUVO_OK.
      LuvoContext* ctx = &stale;
      const int32_t result = TOV_LUVO_Init(&ctx);
      EXPECT_EQ(result, ctx == nullptr ? LUVO_NO_MEMORY : LUVO_OK);
      EXPECT_EQ(TOV_LUVO_Uninit(&ctx), LUVO_OK);
      EXPECT_EQ(ctx, nullptr);
      // A pointer to a null handle is accepted, so ending an instance twice is harmless. Only a
      // null pointer to the handle is refused, as the test above shows.
      EXPECT_EQ(TOV_LUVO_Uninit(&ctx), LUVO_OK);
    });
  }
}

TEST(Exports, VersionNamesTheRelease) {
  const LuvoVersion& version = *TOV_LUVO_GetVersion();
  EXPECT_EQ((std::array{version.major, version.minor, version.release, version.build}),
            (std::array{1, 1, 12021, 465}));
  // Compares the text up to the # alone; what follows may differ between builds without failing
  // here.
  EXPECT_TRUE(std::string(version.versionText).starts_with("Tovani_Luvolens_1.1.120211001.465_#"));
}

TEST(Exports, DefaultParamLeavesTheFaces) {
  RefocusParam param = {};
  // The other fields start at zero, which is none of their defaults, so each of the four must
  // really be written while the count survives.
  param.faceCount = 3;
  ASSERT_EQ(TOV_LUVO_GetDefaultParam(&param), LUVO_OK);
  EXPECT_EQ(
      (std::array{param.focusX, param.focusY, param.blurLevel, param.trigger, param.faceCount}),
      (std::array{-1, -1, 100, 1, 3}));
}

TEST(Exports, DegreesBecomeOrientationCodes) {
  const Instance instance;
  // A reference, so it shows the new code after each call.
  const int32_t& orientation = instance->engineContext->cameras.orientation;
  EXPECT_EQ(orientation, 2);
  // Angles other than 90, 180 and 270 are accepted and give 0; -90 is not folded to 270. Each code
  // differs from the one before it, so a call that changes nothing would show.
  const std::pair<int, int> cases[] = {{90, 1}, {45, 0}, {180, 2}, {-90, 0}, {270, 3}, {360, 0}};
  for (const auto& [degrees, code] : cases) {
    EXPECT_EQ(TOV_LUVO_SetImageDegree(instance, degrees), LUVO_OK);
    EXPECT_EQ(orientation, code) << degrees;
  }
}

TEST(Exports, AZoomOutOfRangeLeavesTheLastOne) {
  const Instance instance;
  EXPECT_EQ(TOV_LUVO_SetZoomScale(instance, 2), LUVO_OK);
  // Both comparisons with a range's ends are false for NaN, so a check that only looks for values
  // outside would let it through.
  for (const float zoom : {0.999f, 2.001f, NAN}) {
    EXPECT_EQ(TOV_LUVO_SetZoomScale(instance, zoom), LUVO_BAD_ARGUMENT);
  }
  EXPECT_EQ(instance->zoomScale, 2);
}

TEST(Exports, ImagesThatDoNotExistAreReported) {
  const Instance instance;
  std::array<int32_t, 3> errors = {};
  EXPECT_EQ(TOV_LUVO_GetBokehDepthMap(instance, &errors[0]), nullptr);
  EXPECT_EQ(TOV_LUVO_GenStereoDepthMap(instance, nullptr, nullptr, &errors[1]), nullptr);
  EXPECT_EQ(TOV_LUVO_GenBokehMask(instance, nullptr, nullptr, nullptr, nullptr, &errors[2]),
            nullptr);
  // A new instance has no depth map yet, which is reported as missing data, unlike the two calls
  // that are not supported.
  EXPECT_EQ(errors, (std::array{LUVO_NO_DATA, LUVO_UNSUPPORTED, LUVO_UNSUPPORTED}));
}

TEST(Exports, CallsWithoutEffectAnswerZero) {
  // Starts at 7 so that the zeros prove the call wrote them.
  int32_t point[2] = {7, 7};
  EXPECT_EQ(TOV_LUVO_GetPosPoint(point), LUVO_OK);
  for (const int32_t answer :
       {point[0], point[1], TOV_LUVO_GetMinBlurRange(), TOV_LUVO_GetDMax(), TOV_LUVO_GetDMin()}) {
    EXPECT_EQ(answer, 0);
  }
}

TEST(SetCaliData, LogsAndKeepsEvenAShortInvalidRecord) {
  const Instance instance;
  std::vector<float> block(30);  // The header, then word i holds i.
  std::iota(block.begin(), block.end(), -1.0f);
  // Thirty floats of four bytes. One byte less is refused in the next test.
  const CaliDataBuffer buffer = {block.data(), 120};

  testing::internal::CaptureStderr();
  EXPECT_EQ(TOV_LUVO_SetCaliData(instance, &buffer), LUVO_OK);
  // As word i holds i, the numbers show where each field is read from: KL[2] comes from word 8 and
  // KL[4] from word 7.
  const std::string message =
      "TOV_LUVO_SetCaliData GetCalibrationData Tilt[0]=20.000000,"
      "Tilt[1]=21.000000,Tilt[2]=22.000000,\t\t\t\tShift[0]=26.000000,Shift[1]=27.000000,"
      "Shift[2]=28.000000,\t\t\t\tKL[0]=5.000000,KL[1]=6.000000,KL[2]=8.000000,"
      "KL[3]=9.000000,KL[4]=7.000000,\t\t\tKR[0]=15.000000, KR[1]=16.000000, "
      "KR[2]=18.000000, KR[3]=19.000000, KR[4]=17.000000,\t\t\tCameraL[0]=0.000000,"
      "CameraL[1]=1.000000,CameraL[2]=2.000000,CameraL[3]=3.000000\t\t\t,"
      "CameraR[0]=10.000000,CameraR[1]=11.000000,CameraR[2]=12.000000,CameraR[3]=13.000000";
  // Off a phone the log writes the tag and the priority, the time, the process and the thread, and
  // then the message, on one line.
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(log.starts_with("Tovani_C E ")) << log;
  EXPECT_TRUE(log.ends_with(" " + message + "\n")) << log;
  EXPECT_EQ(std::ranges::count(log, '\n'), 1) << log;
  // Word 28 is the last float of the block, so the record was kept to its end.
  EXPECT_EQ(instance->engineContext->cameras.calibration->Shift[2], 28);
}

TEST(SetCaliData, ARefusedBlockStillInstallsTheCurves) {
  // As long as the largest length passed below, so that length describes memory that exists.
  const std::vector<uint8_t> block(4113);
  for (const CaliDataBuffer buffer : {CaliDataBuffer{nullptr, 4112},
                                      {block.data(), 4113},
                                      {block.data(), 119},
                                      {block.data(), -1}}) {
    // A new instance for each block, so curves installed by an earlier case cannot satisfy the
    // checks.
    const Instance instance;
    EXPECT_EQ(TOV_LUVO_SetCaliData(instance, &buffer), LUVO_BAD_ARGUMENT);
    const CameraSettings& cameras = instance->engineContext->cameras;
    EXPECT_FALSE(cameras.calibration);
    EXPECT_EQ(cameras.curveRight, DISTORTION_CURVE_RIGHT);
    EXPECT_EQ(cameras.curveModel, 1);
  }
}

}  // namespace
}  // namespace luvolens::test
