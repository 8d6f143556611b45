#include "engine/calibration.h"

#include <bit>

#include "common/memory.h"

namespace luvolens {
namespace {

static_assert(std::endian::native == std::endian::little, "Records are copied as they are stored.");

// A record without header: its words, then two blocks of 96 bytes that are not used.
constexpr int32_t kBareRecordSize = 388;

constexpr float kMinFocalLength = 10.0f;  // Pixels.

CaliParams ParamsOf(const CalibrationRecord& w) {
  return {.Tilt = {w[20], w[21], w[22]},
          .Shift = {w[26], w[27], w[28]},
          .KL = {w[5], w[6], w[8], w[9], w[7]},
          .KR = {w[15], w[16], w[18], w[19], w[17]},
          .CameraL = {w[0], w[1], w[2], w[3]},
          .CameraR = {w[10], w[11], w[12], w[13]}};
}

}  // namespace

bool CaliData_IsValid(const CalibrationRecord& record) {
  return record[0] > kMinFocalLength && record[1] > kMinFocalLength &&
         record[10] > kMinFocalLength && record[11] > kMinFocalLength;
}

Status CaliData_Parse(const uint8_t* block, int32_t size, CaliParams* out) {
  const Status status = CaliData_ParseRecord(block, size, out);
  return status == kNotConfigured ? kBadArgument : status;
}

Status CaliData_ParseRecord(const uint8_t* block, int32_t size, CaliParams* out) {
  if (block == nullptr || out == nullptr) return kBadArgument;
  if (size != kCaliBlockSize && size != kBareRecordSize) return kNotConfigured;

  CalibrationRecord record;
  CopyBytes(record.data(), block + (size == kCaliBlockSize ? kCaliHeaderSize : 0), sizeof(record));
  *out = ParamsOf(record);
  return CaliData_IsValid(record) ? kOk : kBadArgument;
}

}  // namespace luvolens
