// Brings the final maps and the search range up to date.
#pragma once

#include <cstdint>

#include "common/plane.h"
#include "stereo/src/kelvane_context.h"

namespace luvolens {

// Formatted by hand: clang-format 14 breaks an enumeration that carries an attribute.
// clang-format off
enum class [[nodiscard]] RectificationUpdate : uint32_t {
  kSuccess = 0,
  kOnlineRectifyFailed = 0xFF000000,
};
// clang-format on

// Rectifies online from a pair that went through the base maps. A failure leaves the maps, the
// homographies and the range as they were.
RectificationUpdate KELVANE_UpdateRectification(KelvaneContext& context,
                                                ConstPlane<uint8_t> leftGray,
                                                ConstPlane<uint8_t> rightGray);

// Turns the range that the matches suggest into the one that the depth task searches.
void FitSearchRange(OnlineRectification& state, int32_t mode);

}  // namespace luvolens
