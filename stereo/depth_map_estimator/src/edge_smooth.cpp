#include "stereo/depth_map_estimator/src/edge_smooth.h"

#include <algorithm>
#include <array>

#include "common/simd.h"
#include "stereo/depth_map_estimator/src/colour_distance.h"

namespace luvolens {
namespace {

// What a neighbour weighs at each colour distance k: 4096 * e^(-k / 12), rounded down.
constexpr auto EdgeWeightLUT = [] {
  constexpr double kDecay = 0.9200444146293233;  // e^(-1 / 12).
  std::array<uint16_t, kMaxColourDistance + 1> table = {};
  double weight = 4096;
  for (uint16_t& entry : table) {
    entry = static_cast<uint16_t>(weight);
    weight *= kDecay;
  }
  return table;
}();
constexpr int kOwnWeight = 1536;

// The colour filter carries values in quarter levels.
constexpr int kFractionBits = 2;

// The rows and columns that a pass leaves alone at the side where it starts.
constexpr int kTopMargin = 3;
constexpr int kBottomMargin = 4;
constexpr int kLeftMargin = 32;
constexpr int kRightMargin = 4;

constexpr int Pull(int own, int a, int weightA, int b, int weightB) {
  return (weightA * a + weightB * b + kOwnWeight * own) / (weightA + weightB + kOwnWeight);
}

// The weights of the edges from a[x] to b[x].
void WeighEdges(const Colour* a, const Colour* b, uint16_t* weights, int count) {
  ForEachGroup<8>(
      count,
      [](const Colour* first, const Colour* second, uint16_t* distances) {
        hn::StoreU(ColourDistances(LoadColours(first), LoadColours(second)), kU16x8, distances);
      },
      a, b, weights);
  for (int x = 0; x < count; ++x) weights[x] = EdgeWeightLUT[weights[x]];
}

// One neighbour for each pixel of a row.
struct Neighbours {
  const uint16_t* values;
  const uint16_t* weights;
};

// The products are whole numbers below 2^24 and thus exact; the division may be an estimate. Its
// nearest whole number is the wanted quotient or one more.
HWY_INLINE U32x4 PullFour(U32x4 own, U32x4 a, U32x4 weightA, U32x4 b, U32x4 weightB) {
  const F32x4 ownWeight = hn::Set(kF32x4, kOwnWeight);
  const F32x4 divisor = hn::Add(hn::Add(ToFloats(weightA), ToFloats(weightB)), ownWeight);
  const F32x4 sum = hn::Add(
      hn::Add(hn::Mul(ToFloats(weightA), ToFloats(a)), hn::Mul(ToFloats(weightB), ToFloats(b))),
      hn::Mul(ownWeight, ToFloats(own)));
  const I32x4 nearest =
      hn::ConvertTo(kI32x4, hn::Add(hn::Div(sum, divisor), hn::Set(kF32x4, 0.5f)));
  const auto tooLarge = Exceeds(hn::Mul(hn::ConvertTo(kF32x4, nearest), divisor), sum);
  return hn::BitCast(kU32x4,
                     hn::Add(nearest, hn::BitCast(kI32x4, hn::VecFromMask(kF32x4, tooLarge))));
}

// Pull's rule, eight pixels at a time. The spare lanes of a last group weigh nothing against their
// own weight, so they divide by no zero.
void PullRow(uint16_t* values, Neighbours a, Neighbours b, int count) {
  ForEachGroup<8>(
      count,
      [](uint16_t* own, const uint16_t* aValues, const uint16_t* aWeights, const uint16_t* bValues,
         const uint16_t* bWeights) {
        const U16x8 v = hn::LoadU(kU16x8, own);
        const U16x8 av = hn::LoadU(kU16x8, aValues);
        const U16x8 aw = hn::LoadU(kU16x8, aWeights);
        const U16x8 bv = hn::LoadU(kU16x8, bValues);
        const U16x8 bw = hn::LoadU(kU16x8, bWeights);
        const U32x4 low =
            PullFour(WidenLow(v), WidenLow(av), WidenLow(aw), WidenLow(bv), WidenLow(bw));
        const U32x4 high =
            PullFour(WidenHigh(v), WidenHigh(av), WidenHigh(aw), WidenHigh(bv), WidenHigh(bw));
        hn::StoreU(Narrow(low, high), kU16x8, own);
      },
      values, a.values, a.weights, b.values, b.weights);
}

// A gray pixel and the two to its right stand in for three channels; the row's last one repeats.
int GrayWeight(ConstPlane<uint8_t> guide, Point a, Point b) {
  const auto channels = [guide](Point p) {
    const int last = guide.width() - 1;
    const uint8_t* row = guide.Row(p.y);
    return Colour{row[p.x], row[std::min(p.x + 1, last)], row[std::min(p.x + 2, last)]};
  };
  return EdgeWeightLUT[ColourDistance(channels(a), channels(b))];
}

// Walks the map in the direction `step`, pulling each pixel to the two that it has just passed.
void GrayPass(ConstPlane<uint8_t> guide, Plane<uint8_t> map, Point step) {
  const Point start = {step.x > 0 ? kLeftMargin : map.width() - 1 - kRightMargin,
                       step.y > 0 ? kTopMargin : map.height() - 1 - kBottomMargin};
  for (int y = start.y; map.size().Contains({start.x, y}); y += step.y) {
    for (int x = start.x; map.size().Contains({x, y}); x += step.x) {
      const Point a = {x - step.x, y};
      const Point b = {x, y - step.y};
      map(x, y) = Pull(map(x, y), map(a.x, a.y), GrayWeight(guide, {x, y}, a), map(b.x, b.y),
                       GrayWeight(guide, {x, y}, b));
    }
  }
}

}  // namespace

void EdgeSmooth_Color(Workspace& workspace, ConstPlane<Colour> guide, Plane<uint8_t> map) {
  const auto [width, height] = map.size();
  const Workspace::Scope scope(workspace);
  const Plane<uint16_t> values = workspace.TakePlane<uint16_t>(map.size());
  // The weights to (x, y + 1), and to (x + 1, y + 1).
  const Plane<uint16_t> down = workspace.TakePlane<uint16_t>(map.size());
  const Plane<uint16_t> diagonal = workspace.TakePlane<uint16_t>(map.size());
  if (!values || !down || !diagonal) return;

  for (int y = 0; y < height; ++y) {
    std::ranges::transform(map.RowSpan(y), values.Row(y), [](int v) { return v << kFractionBits; });
  }
  for (int y = 0; y < height - 1; ++y) {
    WeighEdges(guide.Row(y), guide.Row(y + 1), down.Row(y), width);
    WeighEdges(guide.Row(y), guide.Row(y + 1) + 1, diagonal.Row(y), width - 1);
  }
  for (int y = kTopMargin; y < height && width > kLeftMargin; ++y) {
    const int x = kLeftMargin;
    PullRow(&values(x, y), {&values(x, y - 1), &down(x, y - 1)},
            {&values(x - 1, y - 1), &diagonal(x - 1, y - 1)}, width - x);
  }
  for (int y = height - 1 - kBottomMargin; y >= 0; --y) {
    PullRow(values.Row(y), {values.Row(y + 1), down.Row(y)},
            {values.Row(y + 1) + 1, diagonal.Row(y)}, width - kRightMargin);
  }
  for (int y = 0; y < height; ++y) {
    std::ranges::transform(values.RowSpan(y), map.Row(y), [](int v) { return v >> kFractionBits; });
  }
}

void EdgeSmooth_Gray(ConstPlane<uint8_t> guide, Plane<uint8_t> map) {
  for (const Point step : {Point{1, 1}, {-1, -1}, {-1, 1}, {1, -1}}) GrayPass(guide, map, step);
}

}  // namespace luvolens
