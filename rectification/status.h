// What rectification answers: codes of its own, which stereo matching translates.
#pragma once

#include <cstdint>

#include <luvolens/luvolens.h>

namespace luvolens {

// Formatted by hand: clang-format 14 breaks an enumeration that carries an attribute.
// clang-format off
enum class [[nodiscard]] RectifyStatus : int32_t {
  kSuccess = 0,
  kBadInput = LUVO_BAD_ARGUMENT,  // Images that do not fit, in the calls on images.

  // The system ran short. The outputs may be partly written, and another attempt may succeed.
  kNoResources = -1,  // Memory or threads.
  kPoolNotStopped = -2,

  // The input yields no maps, and never will. The outputs are untouched.
  kBadCurve = 0xC000,  // Missing, or ending beyond 100 percent.
  kBadCalibration = 0xC001,
};
// clang-format on

}  // namespace luvolens
