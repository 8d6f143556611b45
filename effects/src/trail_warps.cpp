/*
 * Draws one copy of the subject by going through the destination pixels under the mask, working
 * out where each comes from, and lightening it with the source found there. The affine warp gets
 * that place from a matrix, the spiral warp from a table that FillSpiralTable has filled for the
 * same spiral. Luma and colour channels are only ever raised, so earlier copies stay wherever they
 * are brighter.
 */
#include "effects/src/trail_warps.h"

#include <algorithm>
#include <cmath>

namespace luvolens {
namespace {

// `at` lies clear of the edges. A fraction that rounds up to a whole pixel counts as 0.
uint8_t InterpolateLuma(ConstPlane<uint8_t> luma, SamplePosition at) {
  constexpr int kBits = 8;
  constexpr int kOne = 1 << kBits;
  const auto [x, y] = at.pixel();
  // For x = 10.25 this is 2624 % 256 = 64, so the left pixel weighs 192 and the right one 64.
  const int fx = TruncateToInt(at.x * kOne + 0.5f) % kOne;
  const int fy = TruncateToInt(at.y * kOne + 0.5f) % kOne;
  const auto across = [&](const uint8_t* pair) { return pair[0] * (kOne - fx) + pair[1] * fx; };
  // Reads one pixel to the right and one below, hence the need to be clear of the edges. The
  // weights of both passes multiply to 1 << 16, which the shift takes out, rounding down.
  return (across(&luma(x, y)) * (kOne - fy) + across(&luma(x, y + 1)) * fy) >> (2 * kBits);
}

void LightenLuma(const TrailSource& source, SamplePosition at, const ImageDesc& destination,
                 Point to) {
  const ConstPlane<uint8_t> luma = LumaOf(source.frame.image);
  const Point from = at.pixel();
  const uint8_t sample = source.interpolate ? InterpolateLuma(luma, at) : luma(from.x, from.y);
  // Luma alone decides. DrawPixel still gets the whole pixel `from`, with the luma, interpolated
  // or not, in `sample`.
  if (sample > LumaOf(destination)(to.x, to.y)) {
    DrawPixel(source.frame.image, from, sample, destination, to);
  }
}

// Works channel by channel, so two colours can mix: (200, 10, 10) over (10, 10, 200) gives (200,
// 10, 200).
void LightenColour(const Colour& sample, Colour& pixel) {
  for (int channel = 0; channel < 3; ++channel) {
    pixel[channel] = std::max(pixel[channel], sample[channel]);
  }
}

bool IsOnSubject(const TrailSource& source, Point point) {
  if (!IsClearOfEdges(SizeOf(source.frame.image), point)) return false;
  // A depth plane takes the mask's place in saying what belongs to the subject.
  if (source.depth.data() != nullptr) return source.depth(point.x, point.y) != 0;
  return source.frame.Covers(point);
}

bool IsOnRim(const TrailSource& source, Point point) {
  constexpr int kWideMask = 2000;
  constexpr int kRim = 16;  // Pixels; twice as many in a wide mask.
  if (source.depth.data() != nullptr || source.distances.data() == nullptr) return false;
  const int rim = source.frame.mask.width() >= kWideMask ? 2 * kRim : kRim;
  // A distance of 20 counts as rim in a mask 2000 wide, but not in a narrower one.
  return InRange<int>(source.distances(point.x, point.y), 1, rim - 1);
}

void AffineWarpRows(const TrailSource& source, const AffineMatrix& m, const ImageDesc& destination,
                    RowRange rows) {
  const bool packed = IsPackedRgb(destination.format);
  source.frame.ForEachCovered(rows, [&](Point to) {
    const SamplePosition at = {m.a * to.x + m.b * to.y + m.c, m.d * to.x + m.e * to.y + m.f};
    const Point from = at.pixel();
    // The order matters: IsOnSubject makes sure that `from` is inside the frame before IsOnRim
    // reads its distance.
    if (!IsOnSubject(source, from) || IsOnRim(source, from)) return;
    if (packed) {
      // Packed formats take the whole pixel, whatever `interpolate` says.
      LightenColour(ColoursOf(source.frame.image)(from.x, from.y),
                    ColoursOf(destination)(to.x, to.y));
    } else {
      LightenLuma(source, at, destination, to);
    }
  });
}

void SpiralTableRows(const MaskedFrame& frame, const Spiral& spiral, Plane<SpiralEntry> table,
                     RowRange rows) {
  frame.ForEachCovered(rows, [&](Point point) {
    // The radius would be 0 and the divisions 0 / 0. SpiralWarpRows leaves out the same pixel, so
    // its unfilled entry is never read.
    if (point == spiral.centre) return;
    const auto [dx, dy] = OffsetFrom(spiral.centre, point);
    const float radius = std::sqrt(dx * dx + dy * dy);
    const float angle = std::atan2(dy, dx);
    // The first value is the radius that the spiral through this pixel has at angle 0: radius 50,
    // angle 1 and strength 10 give 40.
    table(point.x, point.y) = {radius - angle * spiral.strength, angle, dy / radius, dx / radius};
  });
}

void SpiralWarpRows(const TrailSource& source, const Spiral& spiral, ConstPlane<SpiralEntry> table,
                    float turn, const ImageDesc& destination, RowRange rows) {
  const float cosine = std::cos(turn);
  const float sine = std::sin(turn);
  source.frame.ForEachCovered(rows, [&](Point to) {
    if (to == spiral.centre) return;
    const SpiralEntry& entry = table(to.x, to.y);
    // The angle cancels out, which leaves the pixel's radius plus turn times strength: 40 + 1.5 *
    // 10 = 55 for radius 50, angle 1, strength 10 and a turn of 0.5.
    const float radius = entry.startRadius + (entry.angle + turn) * spiral.strength;
    // The addition formulas turn the entry's direction by `turn`, so no sine or cosine is worked
    // out per pixel.
    const SamplePosition at = {
        spiral.centre.x + (entry.cosine * cosine - entry.sine * sine) * radius,
        spiral.centre.y + (entry.sine * cosine + entry.cosine * sine) * radius};
    if (IsOnSubject(source, at.pixel())) LightenLuma(source, at, destination, to);
  });
}

}  // namespace

void AffineWarpParallel(ThreadPool* pool, const TrailSource& source, const AffineMatrix& matrix,
                        const ImageDesc& destination) {
  source.frame.ForEachStrip(
      pool, [&](RowRange rows) { AffineWarpRows(source, matrix, destination, rows); });
}

// Pixels outside the mask get no entry, so a warp has to use the mask that the table was filled
// for.
void FillSpiralTable(ThreadPool* pool, const MaskedFrame& frame, const Spiral& spiral,
                     Plane<SpiralEntry> table) {
  frame.ForEachStrip(pool, [&](RowRange rows) { SpiralTableRows(frame, spiral, table, rows); });
}

void SpiralWarpParallel(ThreadPool* pool, const TrailSource& source, const Spiral& spiral,
                        ConstPlane<SpiralEntry> table, float turn, const ImageDesc& destination) {
  // The rows below lighten by luma, so a destination of any other format is left as it is.
  if (!IsTwoPlaneYuv(destination.format)) return;
  source.frame.ForEachStrip(
      pool, [&](RowRange rows) { SpiralWarpRows(source, spiral, table, turn, destination, rows); });
}

}  // namespace luvolens
