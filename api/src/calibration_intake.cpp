// Takes the host's calibration block to the engine.
#include <android/log.h>

#include <array>

#include <luvolens/luvolens.h>

#include "api/src/context.h"
#include "common/arithmetic.h"
#include "engine/calibration.h"

using namespace luvolens;

namespace {

void Luvo_InstallDistortionCurves(LuvoContext& ctx, const DistortionCurve& left,
                                  const DistortionCurve& right) {
  // A live context has its engine, and the curves are there.
  DropResult(Engine_SetDistortionCurves(ctx.engineContext.get(), &left, &right),
             Unread::kCannotFail);
  DropResult(Engine_SetCurveModel(ctx.engineContext.get(), 1), Unread::kCannotFail);
}

// The uneven spacing is part of the line: whoever searches logs for it may rely on that.
void LogCalibration(const CaliParams& values) {
  const auto& [tilt, shift, kL, kR, cameraL, cameraR] = values;
  __android_log_print(ANDROID_LOG_ERROR, "Tovani_C",
                      "TOV_LUVO_SetCaliData GetCalibrationData "
                      "Tilt[0]=%f,Tilt[1]=%f,Tilt[2]=%f,\t\t\t\t"
                      "Shift[0]=%f,Shift[1]=%f,Shift[2]=%f,\t\t\t\t"
                      "KL[0]=%f,KL[1]=%f,KL[2]=%f,KL[3]=%f,KL[4]=%f,\t\t\t"
                      "KR[0]=%f, KR[1]=%f, KR[2]=%f, KR[3]=%f, KR[4]=%f,\t\t\t"
                      "CameraL[0]=%f,CameraL[1]=%f,CameraL[2]=%f,CameraL[3]=%f\t\t\t,"
                      "CameraR[0]=%f,CameraR[1]=%f,CameraR[2]=%f,CameraR[3]=%f",
                      tilt[0], tilt[1], tilt[2], shift[0], shift[1], shift[2],  //
                      kL[0], kL[1], kL[2], kL[3], kL[4],                        //
                      kR[0], kR[1], kR[2], kR[3], kR[4],                        //
                      cameraL[0], cameraL[1], cameraL[2], cameraL[3],           //
                      cameraR[0], cameraR[1], cameraR[2], cameraR[3]);
}

}  // namespace

int32_t TOV_LUVO_SetCaliData(LuvoContext* ctx, const CaliDataBuffer* data) {
  if (ctx == nullptr) return Exported(kBadArgument);
  Luvo_InstallDistortionCurves(*ctx, DISTORTION_CURVE_LEFT, DISTORTION_CURVE_RIGHT);
  if (data == nullptr || data->data == nullptr) return Exported(kBadArgument);
  if (!InRange(data->size, kCaliBlockMinSize, kCaliBlockSize)) return Exported(kBadArgument);

  std::array<uint8_t, kCaliBlockSize> block = {};
  CopyBytes(block.data(), data->data, data->size);

  // An invalid record is taken over like any other, its values being written all the same; the log
  // shows what it held.
  CaliParams values = {};
  DropResult(CaliData_Parse(block.data(), kCaliBlockSize, &values), Unread::kFailureServesToo);
  LogCalibration(values);
  return Exported(Engine_SetCalibration(ctx->engineContext.get(), values));
}
