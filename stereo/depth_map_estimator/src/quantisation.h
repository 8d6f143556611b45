// How the disparity levels of a depth run are spread over the bytes of its map.
#pragma once

#include <cstdint>

namespace luvolens {

// Levels are counted from the smallest disparity.
struct Quantisation {
  int levels = 1;         // 1..256.
  bool inverted = false;  // Whether values fall from 255 instead of rising from 0.

  constexpr int step() const { return 256 / levels; }
  constexpr uint8_t ValueOf(int level) const {
    return static_cast<uint8_t>(inverted ? 255 - level * step() : level * step());
  }
  constexpr int LevelOf(uint8_t value) const { return (inverted ? 255 - value : value) / step(); }
};

}  // namespace luvolens
