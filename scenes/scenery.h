// What a generated scene shows: flat painted layers, one behind the other.
#pragma once

#include <span>

namespace luvolens::scenes {

// Scenery is measured in units, from the middle of the main frame, with y pointing down. The
// frame's longer side is this many units, so a unit is about one pixel of the disparity map.
inline constexpr float kFrameUnits = 400;

struct Vec2 {
  float x = 0;
  float y = 0;
};

constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vec2 operator*(Vec2 a, float factor) { return {a.x * factor, a.y * factor}; }
constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// Channels run from 0 to 255.
struct Colour {
  float r = 0;
  float g = 0;
  float b = 0;
};

constexpr Colour operator+(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
constexpr Colour operator*(Colour a, float gain) { return {a.r * gain, a.g * gain, a.b * gain}; }

// What a layer holds at one point.
struct Paint {
  Colour colour = {};
  float cover = 0;  // 0 is clear, 1 hides what lies behind.
};

struct Layer {
  float disparity;  // In units.
  Paint (*paintAt)(Vec2 point);
};

struct Scenery {
  std::span<const Layer> layers;  // Nearest first. The last one covers everything.
  Vec2 subject;                   // Well inside the main subject.
  Vec2 background;                // Far behind it, and well clear of nearer layers.
};

// Made for measuring: a disc in the middle (disparity 14 units), a slope across the lower right
// corner (8) and a wall (3). All are covered in blobs for the feature detector and in a fine grain
// that blur removes. Quick to render, and fit for frames of any shape.
Scenery Cards();

// Made for looking at: a paper lantern (disparity 16 units) and a garland of small ones (9) before
// a lakeside town at dusk (4 and 2). Composed for a frame of 3 : 2, and far slower to render.
Scenery LanternEvening();

}  // namespace luvolens::scenes
