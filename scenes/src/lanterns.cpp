// The numbers in this file are a drawing: they were chosen by eye.
#include "scenes/scenery.h"
#include "scenes/src/brush.h"
#include "scenes/src/lakeside.h"
#include "scenes/src/noise.h"

namespace luvolens::scenes {
namespace {

// A lantern is drawn about its own middle, at the size of the large one.
constexpr Vec2 kHalfSize = {70, 62};
// The caps reach from 55.4 to 64.6 units from the middle, which hides the top and bottom of the
// paper at 62.
constexpr float kCapLevel = 58;
constexpr Vec2 kSubject = {-38, -12};

// From the rim to the flame.
using Paper = Colour[4];
// The order matters beyond the gradient: entry 1 tints the painting on the paper and entry 2
// colours the halo. This paper also serves for the cord and the tassel.
constexpr Paper kRed = {{128, 16, 28}, {214, 44, 34}, {250, 116, 48}, {255, 206, 112}};
constexpr Paper kAmber = {{176, 84, 24}, {240, 150, 44}, {255, 204, 96}, {255, 246, 190}};
constexpr Paper kJade = {{16, 92, 100}, {40, 160, 146}, {140, 220, 170}, {240, 252, 206}};

constexpr Colour kLacquer = {48, 22, 26};
constexpr Colour kGold = {240, 184, 86};

// Where a point of the lantern lies on its paper, which curves away towards the rim.
Vec2 OnPaper(Vec2 point) {
  // The factor 0.93 keeps the sine below 1 on the paper, so the pattern is crowded at the rim but
  // not without bound. The clamp keeps asin from giving NaN further out.
  const auto unbend = [](float sine) { return std::asin(std::clamp(sine, -1.0f, 1.0f)); };
  const float latitude = unbend(0.93f * point.y / kHalfSize.y);
  // Dividing by the cosine allows for the rows getting shorter towards the top and bottom.
  return {kHalfSize.x * unbend(0.93f * point.x / (kHalfSize.x * std::cos(latitude))),
          kHalfSize.y * latitude};
}

Paint Blossom(Vec2 point, float radius, float turn) {
  const float distance = Length(point) / radius;
  if (distance > 1.1f) return {};

  const float angle = std::atan2(point.y, point.x) + turn;
  // The absolute value repeats every 72 degrees, which makes five petals. It also hides the jump
  // of atan2 by a full turn, which flips the sign of this cosine.
  const float petal = std::abs(std::cos(2.5f * angle));
  Colour colour =
      Mix({244, 128, 120}, {255, 246, 226}, Ramp(0.1f, 0.75f, distance * (0.5f + 0.5f * petal)));
  const float stamens = Ramp(0.4f, 0.9f, std::cos(15 * angle)) * Ramp(0.55f, 0.45f, distance);
  colour = Mix(colour, {168, 40, 44}, std::max(stamens, Ramp(0.2f, 0.12f, distance)));
  // The outline lies at 0.58 of the radius between petals and at the full radius at their tips, so
  // the early return at 1.1 cuts nothing off.
  return {colour, Inside(radius * (distance - 0.58f - 0.42f * std::sqrt(petal)))};
}

// A blossom may reach into the next cell, so the four nearest cells are asked.
Paint Blossoms(Vec2 point) {
  constexpr float kCell = 21;
  Paint paint;
  for (int cell = 0; cell < 4; ++cell) {
    // Shifting by half a cell either way finds the two nearest cells along each axis. Any other
    // cell has its middle at least 21 units away, and a blossom reaches at most 7.35 + 9.5 = 16.85
    // units from there.
    const int column = CellOf(point.x + (cell % 2 - 0.5f) * kCell, kCell);
    const int row = CellOf(point.y + (cell / 2 - 0.5f) * kCell, kCell);
    const Vec2 middle = {column + 0.7f * (Random(column, row, 70) - 0.5f),
                         row + 0.7f * (Random(column, row, 71) - 0.5f)};
    const float radius = 3 + 6.5f * Random(column, row, 72);
    paint = Over(paint, Blossom(point - middle * kCell, radius, 6 * Random(column, row, 73)));
  }
  return paint;
}

Paint Branches(Vec2 point) {
  const struct {
    Vec2 root;
    float slope;
    float length;
  } kBranches[] = {{{-90, 44}, -0.42f, 165}, {{-48, 26}, -1.3f, 62}, {{-8, 10}, 0.45f, 76},
                   {{14, 0}, -1.7f, 30},     {{-64, 33}, 0.4f, 62},  {{-30, 3}, -0.1f, -48}};

  Paint paint;
  for (const auto& [root, slope, length] : kBranches) {
    const Vec2 at = point - root;
    // The share of the branch's length reached here, from root to tip. A negative length makes a
    // branch grow to the left: with -48, a point 24 units left of the root gives 0.5.
    const float grown = at.x / length;
    if (grown < 0 || grown > 1) continue;
    // Each slope picks its own line through the noise, so the branches bend differently. The ramp
    // holds the bend at 0 at the root, which keeps a branch attached where it starts.
    const float crook = 5 * RoughNoise({at.x, slope * 50}, 17, 74) * Ramp(0, 0.15f, grown);
    const float halfWidth = (0.9f + std::abs(length) / 65) * (1 - grown) + 0.15f;
    const float away = std::abs(at.y - slope * at.x - crook) / Length({1, 0.6f * slope});
    paint = Over(paint, {kLacquer, 0.9f * Inside(away - halfWidth)});
  }
  return paint;
}

// The paper glows by its own roundness and by a flame 8 units below its middle. The sum of both
// picks the colour, from the rim's at 0 to the flame's at 1.
Paint Shade(Vec2 point, const Paper& paper, bool large) {
  const float outward = Length({point.x / kHalfSize.x, point.y / kHalfSize.y});
  const float cover = Inside((outward - 1) * kHalfSize.y);
  if (cover <= 0) return {};

  const Vec2 surface = OnPaper(point);
  // Pixels on the soft edge lie slightly outside the rim, where the root would be of a negative
  // number without Saturate.
  const float light =
      0.5f * std::sqrt(Saturate(1 - outward * outward)) + 0.55f * Glow(point - Vec2{0, 8}, 52);
  Colour colour = Gradient(paper, light + 0.05f * RoughNoise(surface, 5, 75));
  if (large) {
    const Paint ink = Over(Blossoms(surface), Branches(surface));
    // Where there is less light behind the paper, the painting sinks into the paper's own colour.
    colour = Mix(colour, Mix(paper[1], ink.colour, Saturate(0.5f + light)), ink.cover);
  }
  // Small lanterns are drawn at 0.19 of this size, where ribs 4.4 apart would be less than a unit
  // apart.
  const float ribSpacing = large ? 4.4f : 11;
  const float bowed = surface.y - surface.x * surface.x * point.y / 44000;
  // This is 0 on a rib and 0.5 midway between two, which scales the colour by 0.745 and by 1.
  const float fromRib = std::abs(std::remainder(bowed / ribSpacing, 1.0f));
  return {colour * (0.945f + 0.11f * fromRib - 0.2f * Ramp(0.125f, 0.02f, fromRib)), cover};
}

Paint Caps(Vec2 point) {
  // Taking the absolute value draws the top and bottom caps at once, as mirror images.
  const Vec2 at = {point.x, std::abs(point.y) - kCapLevel - 2};
  const float sheen = 0.55f + 0.6f * Glow({point.x + 8, 0}, 16);
  const float bands = Inside(std::abs(std::abs(at.y) - 3.2f) - 0.55f);
  const float studs = Inside(Disc({std::remainder(at.x, 6.0f), at.y}, 1.1f));
  return {Mix(kLacquer, kGold, std::max(bands, studs)) * sheen, Inside(Box(at, {26, 4.6f}))};
}

Paint Tassel(Vec2 point) {
  const Vec2 at = point - Vec2{0, kCapLevel + 12};
  const Paint bead = {kGold * (0.5f + 0.7f * Glow(at + Vec2{1.5f, 2}, 5)), Inside(Disc(at, 5.5f))};

  // The silk widens from 3 units at the bead to 11 at its end, 38 units below. The noise is
  // sampled relative to this width, so the threads fan out with it.
  const float halfWidth = 3 + 1.3f * std::sqrt(std::max(at.y, 0.0f));
  const float thread = Noise({9 * at.x / halfWidth, 0}, 0.7f, 76);
  const Colour silk =
      Gradient(kRed, 0.5f - 0.007f * at.y + 0.22f * thread - 0.015f * std::abs(at.x));
  return Over(bead, {silk, Inside(Box(at - Vec2{0, 19}, {halfWidth, 19 + 1.5f * thread}))});
}

Paint Lantern(Vec2 point, const Paper& paper, bool large) {
  return Over(Caps(point), Shade(point, paper, large));
}

Paint LargeLantern(Vec2 point) {
  const Vec2 at = point - kSubject;
  if (std::abs(at.x) > kHalfSize.x + 1) return {};

  const float twist = std::sin(2 * (at.y + at.x));
  // The cord runs down to the middle of the lantern and is placed behind it, so no gap can show at
  // the cap.
  const Paint cord = {Gradient(kRed, 0.15f + 0.15f * twist),
                      Inside(std::max(std::abs(at.x) - 1.3f, at.y))};
  return Over(Over(Lantern(at, kRed, true), Tassel(at)), cord);
}

Paint Garland(Vec2 point) {
  constexpr float kSpacing = 43;
  // Hooks lie half a spacing to either side of the large lantern, so its cord passes midway
  // between two small ones.
  constexpr float kFirstHook = kSubject.x + kSpacing / 2;
  constexpr float kScale = 0.19f;
  constexpr const Paper* kPapers[] = {&kAmber, &kJade, &kAmber, &kRed};
  // The wire hangs lowest at x = 30, at y = -100, and has risen to -106 at a distance of 100
  // units.
  const auto wireAt = [](float x) { return -100 - 0.0006f * (x - 30) * (x - 30); };

  const int number = CellOf(point.x - kFirstHook, kSpacing);
  const float hook = number * kSpacing + kFirstHook;
  const Vec2 at = point - Vec2{hook, wireAt(hook) + (kCapLevel + 6) * kScale};
  // The mask keeps the index from 0 to 3 for hooks left of the first as well: -1 gives 3, where %
  // would give -1.
  const Paper& paper = *kPapers[number & 3];

  const Paint wire = {kLacquer, Inside(std::abs(point.y - wireAt(point.x)) - 0.4f)};
  // The halo ends at half the spacing, so there is no visible break where the next lantern's cell
  // begins.
  const Paint halo = {paper[2], 0.9f * Glow(at, 14) * Ramp(kSpacing / 2, 8, Length(at))};
  return Over(Over(Lantern(at * (1 / kScale), paper, false), wire), halo);
}

constexpr Layer kLayers[] = {{16, LargeLantern}, {9, Garland}, {4, Town}, {2, SkyAndMountains}};

}  // namespace

Scenery LanternEvening() {
  return {.layers = kLayers, .subject = kSubject, .background = {120, 62}};
}

}  // namespace luvolens::scenes
