// Random values that depend only on their arguments. The arithmetic is on integers, which is exact
// on every machine and quick under emulation.
#pragma once

#include <cstdint>

#include "scenes/scenery.h"

namespace luvolens::scenes {

// 0 to 255.
inline int Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t bits = x * 0x9E3779B1u + y * 0x85EBCA77u + seed * 0xC2B2AE3Du;
  bits = (bits ^ (bits >> 15)) * 0x2C1B3C6Du;
  bits = (bits ^ (bits >> 12)) * 0x297A2D39u;
  return static_cast<int>(bits >> 24);
}

// 0 to 1.
inline float Random(int x, int y, uint32_t seed) { return Hash(x, y, seed) / 255.0f; }

// Smooth noise from -1 to 1, with hills and hollows about `cellSize` wide.
inline float Noise(Vec2 point, float cellSize, uint32_t seed) {
  // Positions and weights have 8 bits of fraction.
  const Vec2 scaled = point * (256 / cellSize);
  const auto x = static_cast<int>(scaled.x);
  const auto y = static_cast<int>(scaled.y);
  const auto ease = [](int t) { return t * t * (3 * 256 - 2 * t) >> 16; };
  const auto mix = [](int a, int b, int weight) { return a * 256 + (b - a) * weight; };

  const int column = x >> 8;
  const int row = y >> 8;
  const int across = ease(x & 255);
  const int top = mix(Hash(column, row, seed), Hash(column + 1, row, seed), across);
  const int bottom = mix(Hash(column, row + 1, seed), Hash(column + 1, row + 1, seed), across);
  constexpr int kMiddle = 255 * 256 * 256 / 2;
  return static_cast<float>(mix(top, bottom, ease(y & 255)) - kMiddle) * (1.0f / kMiddle);
}

// The same with finer and finer detail, as in clouds and ridges.
inline float RoughNoise(Vec2 point, float cellSize, uint32_t seed) {
  return 0.53f * Noise(point, cellSize, seed) + 0.27f * Noise(point, cellSize / 2.1f, seed + 1) +
         0.13f * Noise(point, cellSize / 4.3f, seed + 2) +
         0.07f * Noise(point, cellSize / 9, seed + 3);
}

}  // namespace luvolens::scenes
