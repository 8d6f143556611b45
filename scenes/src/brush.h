// Shapes, gradients and compositing for painting layers. A shape is given by the distance of a
// point from its outline, which is negative inside.
#pragma once

#include <algorithm>
#include <cmath>
#include <span>

#include "scenes/scenery.h"

namespace luvolens::scenes {

inline float Saturate(float value) { return std::clamp(value, 0.0f, 1.0f); }
inline float Length(Vec2 v) { return std::sqrt(Dot(v, v)); }

// Rises from 0 at `from` to 1 at `to`.
inline float Ramp(float from, float to, float value) {
  return Saturate((value - from) / (to - from));
}

inline Colour Mix(Colour a, Colour b, float share) { return a * (1 - share) + b * share; }

// Runs evenly through `stops` as `position` goes from 0 to 1.
inline Colour Gradient(std::span<const Colour> stops, float position) {
  const int last = static_cast<int>(stops.size()) - 1;
  const float scaled = Saturate(position) * last;
  const int stop = std::min(static_cast<int>(scaled), last - 1);
  return Mix(stops[stop], stops[stop + 1], scaled - stop);
}

// The number of the cell that holds `position`, in a row of cells with cell 0 centred on 0.
inline int CellOf(float position, float cellSize) {
  return static_cast<int>(std::floor(position / cellSize + 0.5f));
}

inline float Disc(Vec2 point, float radius) { return Length(point) - radius; }

inline float Box(Vec2 point, Vec2 halfSize) {
  return std::max(std::abs(point.x) - halfSize.x, std::abs(point.y) - halfSize.y);
}

// How much of a pixel a shape covers. The edge is one pixel wide in a frame of 1000.
inline float Inside(float distance) {
  constexpr float kEdgeWidth = kFrameUnits / 1000;
  return Saturate(0.5f - distance / kEdgeWidth);
}

// 1 at a light, and a quarter of that at `radius` from it.
inline float Glow(Vec2 point, float radius) {
  const float root = 1 / (1 + Dot(point, point) / (radius * radius));
  return root * root;
}

inline Paint Over(Paint front, Paint back) {
  const float cover = front.cover + back.cover * (1 - front.cover);
  if (cover <= 0) return {};
  return {Mix(back.colour, front.colour, front.cover / cover), cover};
}

}  // namespace luvolens::scenes
