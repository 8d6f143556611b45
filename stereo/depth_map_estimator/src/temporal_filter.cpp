/*
 * Blends the current map in place with the earlier one, pixel by pixel. The motion is cut to whole
 * pixels, which gives the rectangle of pixels whose 3 x 3 history window still touches the planes;
 * those outside it keep their new value. Within a row, eight pixels go at once where their windows
 * need no clipping at the sides, and one at a time elsewhere. Both paths weigh the history by
 * colour likeness and round alike.
 */
#include "stereo/depth_map_estimator/src/temporal_filter.h"

#include <algorithm>

#include "common/arithmetic.h"
#include "common/simd.h"
#include "stereo/depth_map_estimator/src/colour_distance.h"

namespace luvolens {
namespace {

// A history pixel weighs 1 / (colour distance + kWeightOffset).
constexpr int kWeightOffset = 15;

// The history pixels that one pixel, or the first of eight, is blended with.
struct History {
  ConstPlane<uint8_t> map;
  ConstPlane<Colour> colours;
  Rect window;  // Inside the planes, and not empty. Its right and bottom edges are excluded.
};

void BlendPixel(uint8_t& value, const Colour& colour, const History& history, float historyShare) {
  float weightSum = 0;
  float valueSum = 0;
  for (int y = history.window.top; y < history.window.bottom; ++y) {
    for (int x = history.window.left; x < history.window.right; ++x) {
      // The offset bounds the weight of a perfect match: distance 0 gives 1/15, distance 15 gives
      // 1/30, half as much.
      const float weight = 1.0f / (ColourDistance(colour, history.colours(x, y)) + kWeightOffset);
      weightSum += weight;
      valueSum += weight * history.map(x, y);
    }
  }
  // Adding 0.5 before truncation rounds to nearest: value 100, mean 120 and share 0.25 give 105.5,
  // stored as 105.
  value =
      SaturateToByte(TruncateToInt(value + historyShare * (valueSum / weightSum - value) + 0.5f));
}

// The same arithmetic on four lanes.
class WeightedMean {
 public:
  void Add(U32x4 divisors, U32x4 values) {
    const F32x4 weights = hn::Div(hn::Set(kF32x4, 1), ToFloats(divisors));
    weightSum_ = hn::Add(weightSum_, weights);
    valueSum_ = hn::Add(valueSum_, hn::Mul(weights, ToFloats(values)));
  }

  // Needs at least one Add before it, or the mean is 0 / 0. Writes four bytes.
  void BlendInto(uint8_t* values, float share) const {
    const F32x4 own = ToFloats(hn::PromoteTo(kU32x4, hn::LoadU(kU8x4, values)));
    const F32x4 pull =
        hn::Mul(hn::Set(kF32x4, share), hn::Sub(hn::Div(valueSum_, weightSum_), own));
    const F32x4 blended = hn::Add(hn::Add(own, pull), hn::Set(kF32x4, 0.5f));
    hn::StoreU(hn::DemoteTo(kU8x4, hn::ConvertTo(kI32x4, blended)), kU8x4, values);
  }

 private:
  F32x4 weightSum_ = hn::Zero(kF32x4);
  F32x4 valueSum_ = hn::Zero(kF32x4);
};

void BlendEightPixels(uint8_t* values, const Colour* colours, const History& history,
                      float historyShare) {
  const ColoursX8 own = LoadColours(colours);
  WeightedMean low;
  WeightedMean high;
  for (int y = history.window.top; y < history.window.bottom; ++y) {
    // The window is that of the first pixel; each load starting at x serves pixel i with column x
    // + i.
    for (int x = history.window.left; x < history.window.right; ++x) {
      const U16x8 divisors = hn::Add(ColourDistances(own, LoadColours(&history.colours(x, y))),
                                     hn::Set(kU16x8, kWeightOffset));
      const U16x8 earlier = LoadWidened(&history.map(x, y));
      low.Add(WidenLow(divisors), WidenLow(earlier));
      high.Add(WidenHigh(divisors), WidenHigh(earlier));
    }
  }
  low.BlendInto(values, historyShare);
  high.BlendInto(values + 4, historyShare);
}

// Any longer shift has the same effect: it leaves no history in reach.
int WholeShift(float motion, int length) {
  return std::clamp(TruncateToInt(motion), -length - 1, length + 1);
}

}  // namespace

void Temporal_Filter(Plane<uint8_t> map, ConstPlane<Colour> colours, ConstPlane<uint8_t> historyMap,
                     ConstPlane<Colour> historyColours, float dx, float dy, float blend) {
  const auto [width, height] = map.size();
  const Point shift = {WholeShift(dx, width), WholeShift(dy, height)};
  // With width 100 and shift -3 this is 98: pixel 97 comes from column 100, whose window still
  // holds column 99.
  const int endX = std::min(width, width + shift.x + 1);
  const int endY = std::min(height, height + shift.y + 1);

  for (int y = std::max(shift.y - 1, 0); y < endY; ++y) {
    for (int x = std::max(shift.x - 1, 0); x < endX;) {
      const Point from = {x - shift.x, y - shift.y};
      const History history = {historyMap,
                               historyColours,
                               {std::max(from.x - 1, 0), std::max(from.y - 1, 0),
                                std::min(from.x + 2, width), std::min(from.y + 2, height)}};
      // The last load starts at from.x + 1 and reads up to from.x + 8, which must be a column of
      // the history. Clipping at top or bottom is the same for all eight, so only x matters. The
      // test on x itself counts when the shift is positive.
      if (from.x >= 1 && from.x + 8 < width && x + 8 <= width) {
        BlendEightPixels(&map(x, y), &colours(x, y), history, 1 - blend);
        x += 8;
      } else {
        BlendPixel(map(x, y), colours(x, y), history, 1 - blend);
        ++x;
      }
    }
  }
}

}  // namespace luvolens
