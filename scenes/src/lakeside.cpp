// The numbers in this file are a drawing: they were chosen by eye.
#include "scenes/src/lakeside.h"

#include "scenes/src/brush.h"
#include "scenes/src/noise.h"

namespace luvolens::scenes {
namespace {

constexpr float kShore = 84;
constexpr Vec2 kSunset = {95, 18};
constexpr Colour kLamplight = {255, 214, 130};
constexpr Colour kHaze = {112, 78, 128};

Colour AddStarsAndMoon(Colour sky, Vec2 point) {
  constexpr float kCell = 9;
  const int column = CellOf(point.x, kCell);
  const int row = CellOf(point.y, kCell);
  // A star strays at most 0.35 of a cell, or 3.15 units, from the middle of its cell. That leaves
  // 1.35 units to the border, where its glow has all but died, so the neighbouring cells need not
  // be asked.
  const Vec2 star = {column + 0.7f * (Random(column, row, 1) - 0.5f),
                     row + 0.7f * (Random(column, row, 2) - 0.5f)};
  // The first ramp leaves nearly half of the cells without a star. The second runs backwards: it
  // is 0 at y = -20 and 1 at y = -100, so stars fade towards the horizon.
  const float brightness = Ramp(0.45f, 1, Random(column, row, 3)) * Ramp(-20, -100, point.y);
  sky = sky + Colour{330, 320, 300} * (brightness * Glow(point - star * kCell, 0.6f));

  const Vec2 moon = point - Vec2{148, -48};
  // The larger of two distances is the overlap of two shapes, and a negated distance is the
  // outside of one. This is the moon's disc minus a smaller disc shifted up and to the right.
  const float crescent = std::max(Disc(moon, 9), -Disc(moon - Vec2{2.6f, -3.2f}, 8.2f));
  return Mix(sky + Colour{40, 36, 30} * Glow(moon, 22), {255, 246, 220}, Inside(crescent));
}

Colour Sky(Vec2 point) {
  constexpr Colour kDusk[] = {
      {16, 24, 68}, {32, 46, 108}, {76, 66, 140}, {176, 98, 140}, {250, 150, 110}};
  constexpr Colour kClouds[] = {{44, 48, 104}, {104, 78, 142}, {226, 120, 138}, {255, 200, 140}};
  const float height = Ramp(-140, 25, point.y);
  const Colour clear = AddStarsAndMoon(Gradient(kDusk, height), point);

  // Clouds are lit from below.
  const Vec2 stretched = {0.3f * point.x + 0.2f * point.y, point.y + 0.06f * point.x};
  // The noise is compared with its value two units further down. Where the cloud thins out
  // downwards the difference is positive, which moves the colour towards the warm end of the
  // gradient.
  const float density = RoughNoise(stretched, 15, 10);
  const float underside = density - RoughNoise(stretched + Vec2{0.5f, 2}, 15, 10);
  const Colour cloud = Gradient(kClouds, height + 0.9f * underside);
  return Mix(clear, cloud, 0.85f * Ramp(-0.05f, 0.4f, density)) +
         Colour{70, 66, 20} * Glow(point - kSunset, 80);
}

// Paints from back to front, the sky first and then two mountain ranges, each over the last. The
// cover is 1 everywhere, which the last layer of a scenery must provide.
Paint Backdrop(Vec2 point) {
  Colour colour = Sky(point);
  for (int range = 0; range < 2; ++range) {
    // y points down, so adding up to 22 units lowers the ridges around the sunset.
    const float valley = 22 * Glow({point.x - kSunset.x, 0}, 70);
    const float ridge =
        -6 + 20 * range + valley + 20 * RoughNoise({point.x, 0}, 42, 20 + 5 * range);
    const float crags = RoughNoise({point.x + 0.5f * point.y, point.y}, 11, 30 + range);
    const Colour rock = Mix(kHaze, {44, 42, 92}, 0.25f + 0.5f * range) * (1 + 0.2f * crags);
    const Colour misty = Mix(rock, {190, 116, 138}, 0.5f * Ramp(0, 45, point.y - ridge));
    colour = Mix(colour, misty, Inside(ridge - point.y));
  }
  return {colour, 1};
}

// `point` is measured from the middle of the eaves.
Colour Facade(Vec2 point, float halfWidth, Colour plaster, int house) {
  const Vec2 spacing = {halfWidth * 0.6f, 5.4f};
  const Vec2 fromFirst = point - Vec2{0, 3};
  // Three columns of windows at most, but no limit on the floors: the wall goes on downwards until
  // something nearer hides it.
  const int column = std::clamp(CellOf(fromFirst.x, spacing.x), -1, 1);
  const int floor = std::max(CellOf(fromFirst.y, spacing.y), 0);
  const Vec2 window = fromFirst - Vec2{column * spacing.x, floor * spacing.y};

  // One random value decides both whether the window is lit and how bright its pane is, so lit
  // panes start at 0.45 of the way to the palest colour.
  const float lamp = Random(column, floor, house);
  const bool lit = lamp > 0.45f;
  const Colour wall =
      plaster * (1 - 0.02f * point.y) + kLamplight * (lit ? 0.3f * Glow(window, 3) : 0);
  const Colour pane = lit ? Mix({255, 160, 70}, {255, 250, 200}, lamp) : Colour{30, 30, 58};
  return Mix(wall, pane, Inside(Box(window, {0.95f, 1.45f})));
}

// The town climbs the hills on both sides of the valley. Street 0 is the waterfront.
float StreetLevel(float x, int street) {
  // At x = 80 the glow is 1 and hills is 0.28, so each street lies 4 units above the one before.
  // Far from there the step nears 14.5.
  const float hills = 1 - 0.72f * Glow({x - kSunset.x + 15, 0}, 95);
  return kShore - 3 - 14.5f * street * hills;
}

Paint Street(Vec2 point, int street) {
  constexpr Colour kPlasters[] = {
      {150, 96, 92}, {168, 124, 96}, {84, 92, 134}, {130, 108, 134}, {74, 104, 118}};
  const float plot = 19 - 1.2f * street;
  const float x = point.x + 7.3f * street;
  const int number = CellOf(x, plot);
  // Streets are numbered below 16, so no two houses share a number and with it their random
  // features.
  const int house = number * 16 + street;
  const float halfWidth = plot * (0.36f + 0.1f * Random(house, 0, 40));
  // The street's level is taken at the middle of the plot, moved back by the street's shift, so
  // the eaves of a house are level even on a slope.
  const float eaves =
      StreetLevel(number * plot - 7.3f * street, street) - 8 - 9 * Random(house, 0, 41);
  const Vec2 at = {x - number * plot, point.y - eaves};

  const float pitch = 0.5f + 0.5f * Random(house, 0, 42);
  // The gable is bounded by two slanting lines that meet above the middle, and max with at.y cuts
  // it off at the eaves.
  const float gable = pitch * (std::abs(at.x) - halfWidth - 1) - at.y;
  const Paint roof = {Colour{78, 44, 66} * (at.x > 0 ? 1.25f : 0.75f),
                      Inside(std::max(gable, at.y))};
  // The walls start 0.3 above the eaves, so that the soft edges of roof and wall overlap and leave
  // no seam.
  const Paint walls = {Facade(at, halfWidth, kPlasters[Hash(house, 0, 43) % 5] * 0.8f, house),
                       Inside(std::max(std::abs(at.x) - halfWidth, -0.3f - at.y))};

  const float leaves = RoughNoise(point, 6, 50 + street);
  const Paint trees = {Colour{28, 42, 58} * (1 + 0.6f * leaves),
                       Inside(StreetLevel(point.x, street) - 8 + 7 * leaves - point.y)};
  Paint paint = Over(Over(roof, walls), trees);
  paint.colour = Mix(paint.colour, kHaze, 0.045f * street);
  return paint;
}

Paint Houses(Vec2 point) {
  constexpr int kStreets = 6;
  // Even the gables of the last street end near y = -15, so nothing is lost above this line and
  // the costly streets are skipped.
  if (point.y < -30) return {};

  Paint paint = {{40, 34, 54}, Inside(kShore - 3 - point.y)};
  // Streets are added from front to back, each behind what is there already, so the loop can end
  // once the point is fully covered.
  for (int street = 0; street < kStreets && paint.cover < 1; ++street) {
    paint = Over(paint, Street(point, street));
  }

  constexpr float kLampSpacing = 17;
  const Vec2 lamp = point - Vec2{CellOf(point.x, kLampSpacing) * kLampSpacing, kShore - 6};
  // Light is added to the colour but not to the cover, so it shows on the town and not in the
  // clear air around it.
  paint.colour = paint.colour + kLamplight * (1.6f * Glow(lamp, 1.7f) + 0.3f * Glow(lamp, 8));
  return paint;
}

// Below the shore the layer is painted again from a point mirrored above it. The cover comes
// along, so the reflection of a farther layer shows through the gaps in this one.
Paint WithReflection(Paint (*paintAt)(Vec2), Vec2 point) {
  const float out = point.y - kShore;
  if (out <= 0) return paintAt(point);

  const float ripple = RoughNoise({0.1f * point.x, point.y}, 1.5f, 60);
  // Without ripples, a point 20 units below the shore shows what is 20 * (1.25 + 0.36) = 32 units
  // above it. The reflection is squeezed, and more so further out.
  Paint paint = paintAt({point.x + ripple * (1.5f + 0.16f * out),
                         kShore - out * (1.25f + 0.018f * out) + 0.25f * out * ripple});
  paint.colour = Mix(paint.colour, {26, 36, 84}, 0.3f + 0.25f * ripple);
  return paint;
}

}  // namespace

Paint Town(Vec2 point) { return WithReflection(Houses, point); }

Paint SkyAndMountains(Vec2 point) { return WithReflection(Backdrop, point); }

}  // namespace luvolens::scenes
