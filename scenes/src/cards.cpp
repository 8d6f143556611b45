#include "scenes/scenery.h"
#include "scenes/src/noise.h"

namespace luvolens::scenes {
namespace {

// The feature detector answers best to blobs of this size.
constexpr float kBlobSize = 10;
constexpr float kBlobContrast = 50;
constexpr float kGrainSize = 2.5f;
constexpr float kGrainContrast = 35;

constexpr float kDiscRadius = 66;
constexpr float kSlopeStart = 90;  // The sum of x and y along its edge.

Paint Mottled(Vec2 point, Colour base, uint32_t seed) {
  const float shade = kBlobContrast * Noise(point, kBlobSize, seed) +
                      kGrainContrast * Noise(point, kGrainSize, seed + 1);
  return {base + Colour{shade, shade, shade}, 1};
}

Paint Disc(Vec2 point) {
  if (Dot(point, point) > kDiscRadius * kDiscRadius) return {};
  return Mottled(point, {185, 135, 95}, 10);
}

Paint Slope(Vec2 point) {
  if (point.x + point.y < kSlopeStart) return {};
  return Mottled(point, {95, 145, 90}, 20);
}

Paint Wall(Vec2 point) { return Mottled(point, {90, 110, 165}, 30); }

constexpr Layer kLayers[] = {{14, Disc}, {8, Slope}, {3, Wall}};

}  // namespace

Scenery Cards() { return {.layers = kLayers, .subject = {0, 0}, .background = {-90, -65}}; }

}  // namespace luvolens::scenes
