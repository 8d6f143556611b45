// Reads the camera module's factory calibration from the bytes that the host hands over.
#pragma once

#include <array>
#include <cstdint>

#include "common/status.h"
#include "rectification/distortion_curve.h"
#include "stereo/inputs.h"

namespace luvolens {

// The two lenses of the module, as designed.
inline constexpr DistortionCurve DISTORTION_CURVE_LEFT = {
    0,         -1.142184f, -0.666268f, 0.037004f, 0.421706f, 0.470425f,
    0.415462f, 0.49746f,   0.761545f,  0.890732f, 0.077343f};
inline constexpr DistortionCurve DISTORTION_CURVE_RIGHT = {
    0,          0.47483f,   0.137989f, -0.065135f, -0.067972f, -0.158238f,
    -0.628626f, -1.602721f, -3.03607f, -4.892778f, -7.496643f};

// The block that a host passes: a header, the record, and bytes that are not read.
inline constexpr int32_t kCaliBlockSize = 4112;
inline constexpr int32_t kCaliHeaderSize = 4;

// The shortest block that holds every word we use.
inline constexpr int32_t kCaliBlockMinSize = 120;

// The words of a record; CaliDataBuffer in the public header says what they mean.
using CalibrationRecord = std::array<float, 49>;

// What a container holds: the first words of a record, in double precision. The last two tell the
// variant of the container.
using CalibrationPayload = std::array<double, 32>;

// Whether all four focal lengths are plausible.
bool CaliData_IsValid(const CalibrationRecord& record);
bool CaliData_IsValidDouble(const CalibrationPayload& payload);

// Reads a block whose size tells its layout: kCaliBlockSize, a bare record of 200, 388 or 512
// bytes, or a container of 2048. kBadArgument for an unknown size, a null pointer, a container
// without a calibration, or an invalid record, whose values are still written. kNoMemory for a
// container.
Status CaliData_Parse(const uint8_t* block, int32_t size, CaliParams* out);

// The same, except that an unknown size gives kNotConfigured. With `convertAngles` the cameras
// change places, and the rotation between them is derived from the record's tilt angles.
Status CaliData_ParseRecord(const uint8_t* block, int32_t size, CaliParams* out,
                            bool convertAngles);

}  // namespace luvolens
