// Bilinear resize of a mask or a depth plane, with 8-bit weights and no rounding.
#pragma once

#include <cstdint>
#include <span>

#include "common/plane.h"

namespace luvolens {

// Formatted by hand: clang-format 14 breaks an enumeration that carries an attribute.
// clang-format off
enum class [[nodiscard]] ResizeStatus : int32_t {
  kResized = 0,
  kMissingPlane = -1,
  kScratchTooSmall = -2,
};
// clang-format on

// For each destination column: ten bytes.
inline constexpr int kResizeScratchPerColumn = 5;

inline constexpr int kMaxResizeSourceWidth = 1 << 16;

// Allocates nothing. The source is not empty, no wider than kMaxResizeSourceWidth, and does not
// overlap the destination.
ResizeStatus GlimoraResizePlane(std::span<uint16_t> scratch, ConstPlane<uint8_t> source,
                                Plane<uint8_t> destination);

// The same with scratch of its own, which planes of one size do not need. False when memory runs
// out.
[[nodiscard]] bool ResizeOrCopy(ConstPlane<uint8_t> source, Plane<uint8_t> destination);

}  // namespace luvolens
