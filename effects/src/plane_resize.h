// Bilinear resize of a mask or a depth plane, with 8-bit weights and no rounding.
#pragma once

#include <cstdint>
#include <span>

#include "common/plane.h"
#include "effects/status.h"

namespace luvolens {

inline constexpr auto kResizeMissingPlane = static_cast<GlimoraStatus>(-1);
inline constexpr auto kResizeScratchTooSmall = static_cast<GlimoraStatus>(-2);

// For each destination column: ten bytes.
inline constexpr int kResizeScratchPerColumn = 5;

inline constexpr int kMaxResizeSourceWidth = 1 << 16;

// Allocates nothing. The source is not empty, no wider than kMaxResizeSourceWidth, and does not
// overlap the destination.
[[nodiscard]] GlimoraStatus GlimoraResizePlane(std::span<uint16_t> scratch,
                                               ConstPlane<uint8_t> source,
                                               Plane<uint8_t> destination);

// The same with scratch of its own, which planes of one size do not need. False when memory runs
// out.
[[nodiscard]] bool ResizeOrCopy(ConstPlane<uint8_t> source, Plane<uint8_t> destination);

}  // namespace luvolens
