// How unlike two colours are: the sum of their channels' absolute differences, 0..765.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "common/image_desc.h"
#include "common/simd.h"

namespace luvolens {

// Black against white reaches this, 255 in each of three channels, so a distance needs more than a
// byte.
inline constexpr int kMaxColourDistance = 3 * 255;

// The bytes widen to int before the subtraction, so 10 against 250 gives -240 and then 240,
// without wrapping.
inline int ColourDistance(const Colour& a, const Colour& b) {
  return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// Eight neighbouring pixels, channel by channel.
struct ColoursX8 {
  hn::Vec64<uint8_t> first;
  hn::Vec64<uint8_t> second;
  hn::Vec64<uint8_t> third;
};

// Reads 24 bytes, so eight whole pixels must be readable from `pixels` on.
HWY_INLINE ColoursX8 LoadColours(const Colour* pixels) {
  ColoursX8 colours;
  hn::LoadInterleaved3(kU8x8, reinterpret_cast<const uint8_t*>(pixels), colours.first,
                       colours.second, colours.third);
  return colours;
}

HWY_INLINE U16x8 ColourDistances(const ColoursX8& a, const ColoursX8& b) {
  const auto distance = [](auto p, auto q) {
    // Each difference fits a byte, but their sum may not, hence the widening before the additions.
    return hn::PromoteTo(kU16x8, AbsoluteDifference(p, q));
  };
  return hn::Add(hn::Add(distance(a.first, b.first), distance(a.second, b.second)),
                 distance(a.third, b.third));
}

}  // namespace luvolens
