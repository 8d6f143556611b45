/*
 * Looks for the brightest pixel along a path through each covered pixel and draws it there.
 * DirectionalMaxRows and RotationalMaxRows work out the sample positions, and one Brightest per
 * pixel takes them through Consider and finishes with DrawInto. Samples come from the frame's
 * image and results go to the destination, so a drawn pixel never feeds a later search.
 */
#include "effects/src/streak_filters.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace luvolens {
namespace {

constexpr float kRadiansPerDegree = 0.017453292f;

// The weights add up to 16384, which is 1 << 14, so white stays 255.
uint8_t LumaAt(const ImageDesc& image, Point point) {
  constexpr int kRed = 4899;
  constexpr int kGreen = 9617;
  constexpr int kBlue = 1868;
  constexpr int kWeightBits = 14;
  if (IsTwoPlaneYuv(image.format)) return LumaOf(image)(point.x, point.y);

  auto [red, green, blue] = ColoursOf(image)(point.x, point.y);
  // The weights are for red first, while this format stores blue first.
  if (image.format == FMT_BGR24) std::swap(red, blue);
  return RoundingShiftRight(kRed * red + kGreen * green + kBlue * blue, kWeightBits);
}

// The search along one pixel's path.
class Brightest {
 public:
  Brightest(const MaskedFrame& frame, Point pixel)
      : frame_(frame), pixel_(pixel), best_(pixel), luma_(LumaAt(frame.image, pixel)) {}

  void Consider(SamplePosition position) {
    const Point point = position.pixel();
    // The edge test comes first, so that neither the mask nor the image is read outside the frame.
    if (!IsClearOfEdges(SizeOf(frame_.image), point) || !frame_.Covers(point)) return;
    if (const uint8_t luma = LumaAt(frame_.image, point); luma > luma_) {
      best_ = point;
      luma_ = luma;
    }
  }

  void DrawInto(const ImageDesc& destination) const {
    if (best_ == pixel_) return;
    if (IsPackedRgb(destination.format)) {
      ColoursOf(destination)(pixel_.x, pixel_.y) = ColoursOf(frame_.image)(best_.x, best_.y);
    } else {
      DrawPixel(frame_.image, best_, luma_, destination, pixel_);
    }
  }

 private:
  const MaskedFrame& frame_;
  Point pixel_;
  Point best_;
  uint8_t luma_;
};

struct Direction {
  float cosine;
  float sine;

  // Adds two angles by the addition formulas, which spares a sine and a cosine for each sample on
  // an arc.
  Direction TurnedBy(Direction turn) const {
    return {cosine * turn.cosine - sine * turn.sine, sine * turn.cosine + cosine * turn.sine};
  }
};

template <std::floating_point Real>
Direction DirectionAt(Real radians) {
  return {static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians))};
}

// The direction that lies `radians` before that of `offset`, worked out in the precision of Real.
template <std::floating_point Real>
Direction DirectionBefore(SamplePosition offset, float radians) {
  return DirectionAt(std::atan2(Real{offset.y}, Real{offset.x}) - radians);
}

// Up to half a turn, an arc is less than twice as long as its chord. So no sample further along it
// than this lies in the frame, however far away the centre is.
int32_t LongestArc(Size frame) { return SaturateToInt(2 * (int64_t{frame.width} + frame.height)); }

}  // namespace

void DirectionalMaxRows(const MaskedFrame& frame, const GlimoraDirectionalBlurParam& param,
                        const ImageDesc& destination, RowRange rows) {
  const Direction along = DirectionAt(param.angle * kRadiansPerDegree);
  frame.ForEachCovered(rows, [&](Point pixel) {
    Brightest brightest(frame, pixel);
    for (int i = 1; i <= param.length; ++i) {
      // Rows count downward, so the sine is subtracted: at 90 degrees the first sample lies above
      // the pixel and the second below it.
      brightest.Consider({pixel.x + along.cosine * i, pixel.y - along.sine * i});
      brightest.Consider({pixel.x - along.cosine * i, pixel.y + along.sine * i});
    }
    brightest.DrawInto(destination);
  });
}

void RotationalMaxRows(const MaskedFrame& frame, const GlimoraSpinParam& param,
                       const ImageDesc& destination, RowRange rows) {
  const float angle = param.angle * kRadiansPerDegree;
  const int32_t longestArc = LongestArc(SizeOf(frame.image));
  const auto startOf =
      IsPackedRgb(frame.image.format) ? DirectionBefore<double> : DirectionBefore<float>;

  frame.ForEachCovered(rows, [&](Point pixel) {
    const SamplePosition offset = OffsetFrom({param.cx, param.cy}, pixel);
    const float radius = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    const float arc = radius * angle;
    // Zero at the centre or for an angle of 0; the division below would then be 0 / 0.
    if (arc == 0) return;

    const float step = angle / arc;  // One pixel of arc.
    // Radius 100 and angle 0.5 give an arc of 50, a step of 0.01 radians and 101 samples. The
    // angle thus reaches to each side of the pixel, and the sample at i = 0 falls on the pixel
    // itself, but for rounding.
    const int32_t reach = std::min(TruncateToInt(arc + 0.5), longestArc);
    const Direction turn = DirectionAt(step);
    Direction direction = startOf(offset, reach * step);
    Brightest brightest(frame, pixel);
    for (int32_t i = -reach; i <= reach; ++i) {
      brightest.Consider(
          {param.cx + radius * direction.cosine, param.cy + radius * direction.sine});
      direction = direction.TurnedBy(turn);
    }
    brightest.DrawInto(destination);
  });
}

}  // namespace luvolens
