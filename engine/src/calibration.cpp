/*
 * Turns a calibration block into CaliParams, choosing its form by size alone. Plain records are
 * copied as words and picked apart by index; the container form goes through its own reader and
 * then a converter that depends on the tag. Either way the cameras are swapped first when asked,
 * and the result is kOk only if the focal lengths are plausible.
 */
#include "engine/calibration.h"

#include <bit>
#include <optional>

#include "common/memory.h"
#include "engine/src/calibration_container.h"
#include "engine/src/calibration_payload.h"
#include "engine/src/camera_exchange.h"

namespace luvolens {
namespace {

static_assert(std::endian::native == std::endian::little, "Records are copied as they are stored.");

// Records without a header. What follows their words is not used.
constexpr int32_t kShortRecordSize = 200;
constexpr int32_t kBareRecordSize = 388;
constexpr int32_t kLongRecordSize = 512;

constexpr float kMinFocalLength = 10.0f;  // Pixels.

// Word 7 moves behind words 8 and 9, and word 17 behind 18 and 19. Words 4, 14 and 23 to 25 are
// not passed on.
CaliParams ParamsOf(const CalibrationRecord& w) {
  return {.Tilt = {w[20], w[21], w[22]},
          .Shift = {w[26], w[27], w[28]},
          .KL = {w[5], w[6], w[8], w[9], w[7]},
          .KR = {w[15], w[16], w[18], w[19], w[17]},
          .CameraL = {w[0], w[1], w[2], w[3]},
          .CameraR = {w[10], w[11], w[12], w[13]}};
}

template <typename Words>
bool HasPlausibleFocalLengths(const Words& w) {
  // The comparisons are strict, so exactly 10 fails, and so does a NaN.
  return w[0] > kMinFocalLength && w[1] > kMinFocalLength && w[10] > kMinFocalLength &&
         w[11] > kMinFocalLength;
}

Status ParseWords(const uint8_t* words, bool swapCameras, CaliParams& out) {
  CalibrationRecord record;
  CopyBytes(record.data(), words, sizeof(record));
  if (swapCameras) CaliRecord_SwapCameras(record);
  // `out` is filled before the check, so it has changed even when the result is kBadArgument.
  out = ParamsOf(record);
  return CaliData_IsValid(record) ? kOk : kBadArgument;
}

Status ParseContainer(CaliContainerBytes block, bool swapCameras, CaliParams& out) {
  ContainerReading reading;
  if (const Status status = CaliContainer_ReadRecord(block, reading); status != kOk) return status;
  if (swapCameras) CaliRecord_SwapCamerasDouble(reading.payload);

  // Any tag but kTagB1 goes to the second converter, including the 0 of a bare payload that names
  // no variant.
  const auto convert = reading.tag == kTagB1 ? CaliRecord_ConvertB : CaliRecord_ConvertC;
  const std::optional<CaliRecord216> record = convert(reading.tag, reading.payload, false);
  if (!record) return kBadArgument;
  out = record->ToParams();
  return CaliData_IsValidDouble(reading.payload) ? kOk : kBadArgument;
}

}  // namespace

bool CaliData_IsValid(const CalibrationRecord& record) { return HasPlausibleFocalLengths(record); }

bool CaliData_IsValidDouble(const CalibrationPayload& payload) {
  return HasPlausibleFocalLengths(payload);
}

Status CaliData_Parse(const uint8_t* block, int32_t size, CaliParams* out) {
  const Status status = CaliData_ParseRecord(block, size, out, false);
  // Here a size of no known form is just a bad argument; CaliData_ParseRecord reports it as
  // kNotConfigured.
  return status == kNotConfigured ? kBadArgument : status;
}

// `convertAngles` is handed on as the request to swap the cameras.
Status CaliData_ParseRecord(const uint8_t* block, int32_t size, CaliParams* out,
                            bool convertAngles) {
  if (block == nullptr || out == nullptr) return kBadArgument;
  switch (size) {
    case kCaliBlockSize:
      return ParseWords(block + kCaliHeaderSize, convertAngles, *out);
    case kShortRecordSize:
    case kBareRecordSize:
    case kLongRecordSize:
      return ParseWords(block, convertAngles, *out);
    case kCaliContainerSize:
      return ParseContainer(CaliContainerBytes(block, size), convertAngles, *out);
    default:
      return kNotConfigured;
  }
}

}  // namespace luvolens
