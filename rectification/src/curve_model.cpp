/*
 * Turns distortion curves into radial factors, directly or through a table. A curve holds
 * percentages at equal steps of field height, and RadialFactors interpolates between them. To make
 * a table, first take the extent from the map's border, then let BuildRadialLut allocate it and
 * fill the entries over a thread pool. The table is indexed by squared radius, so a lookup needs
 * no square root.
 */
#include "rectification/src/curve_model.h"

#include <algorithm>
#include <cmath>

#include "common/arithmetic.h"
#include "common/svd.h"
#include "rectification/src/launch.h"

namespace luvolens {
namespace {

constexpr int kSegments = std::tuple_size_v<DistortionCurve> - 1;
constexpr int kLutReachInTenths = 12;
constexpr int kSpareLutEntries = 499;
constexpr int64_t kExtentMarginPerColumn = 10;
constexpr int32_t kMaxExtent = 1 << 30;  // Its table takes 4 MB.

void ROVINTE_RadialLutRowsTask(const RadialFactors& factors, std::span<float> entries,
                               RowRange range) {
  for (int i = range.begin; i < range.end; ++i) entries[i] = factors.At(i << kRadialLutShift);
}

}  // namespace

DistortionCurve ROVINTE_CurveFromPolynomial(Size imageSize, float focalLength,
                                            const RadialTerms& radial) {
  const auto halfDiagonal =
      static_cast<float>(Hypotenuse(imageSize.width / 2.0, imageSize.height / 2.0));
  DistortionCurve curve = {};
  for (int i = 1; i <= kSegments; ++i) {
    // Sample i lies at i tenths of the half diagonal, as a distance at depth 1. With k1 = -0.1
    // alone, r = 0.5 gives 100 * -0.1 * 0.25 = -2.5 percent, which At turns into 0.975. Entry 0
    // stays 0.
    const auto r = static_cast<float>(i * 0.1 * halfDiagonal / focalLength);
    const float r2 = r * r;
    const float r4 = r2 * r2;
    curve[i] = 100 * (radial.k3 * (r4 * r2) + radial.k2 * r4 + radial.k1 * r2);
  }
  return curve;
}

RadialFactors::RadialFactors(const DistortionCurve& curve, const Intrinsics& camera,
                             int reachInTenths)
    : curve_(curve),
      heightPerPixel_(1 / Hypotenuse(camera.cx, camera.cy)),
      reachInTenths_(reachInTenths) {}

float RadialFactors::At(float squaredRadius) const {
  const auto height = static_cast<float>(std::sqrt(double{squaredRadius}) * heightPerPixel_);
  const float tenths = height * kSegments;
  // Written as a negation, so that not-a-number also ends here, before it can reach the conversion
  // to an integer.
  if (!(tenths < reachInTenths_)) return 1;

  // The cap extends the last segment beyond height 1. With ten segments and a curve that ends in
  // -4 and -5, height 1.05 gives -5.5 percent, so 0.945.
  const int segment = std::min(TruncateToInt(tenths), kSegments - 1);
  const float start = static_cast<float>(segment) / kSegments;
  const float rise = curve_[segment + 1] - curve_[segment];
  const float percent = rise * (height - start) * kSegments + curve_[segment];
  return static_cast<float>(percent * 0.01 + 1.0);
}

std::optional<int32_t> ROVINTE_RadialLutExtent(const Matrix3f& inverse, Size mapSize,
                                               const Intrinsics& camera) {
  const int right = mapSize.width - 1;
  const int bottom = mapSize.height - 1;
  const Size half = mapSize / 2;
  const std::array<Point, 8> border = {{{0, 0},
                                        {right, 0},
                                        {0, bottom},
                                        {right, bottom},
                                        {half.width, 0},
                                        {0, half.height},
                                        {right, half.height},
                                        {half.width, bottom}}};
  float largest = 0;
  for (const Point pixel : border) {
    const auto [x, y, w] =
        Transform3(inverse, {static_cast<float>(pixel.x), static_cast<float>(pixel.y), 1});
    const float px = camera.fx * x * (1 / w);
    const float py = camera.fy * y * (1 / w);
    const float squaredRadius = px * px + py * py;
    // A depth of 0 or less means that the pixel's ray does not point forward. Not-a-number fails
    // these comparisons too.
    if (!(w > 0 && squaredRadius < kMaxExtent)) return std::nullopt;
    largest = std::max(largest, squaredRadius);
  }

  // A map 1280 wide adds 12800 to the extent, which is twelve and a half table entries.
  const int64_t extent = TruncateToInt(largest + 0.5) + kExtentMarginPerColumn * mapSize.width;
  if (!InRange(extent, 0, kMaxExtent)) return std::nullopt;
  return extent;
}

RectifyStatus ROVINTE_FillRadialLut(const DistortionCurve& curve, const Intrinsics& camera,
                                    std::span<float> entries) {
  const RadialFactors factors(curve, camera, kLutReachInTenths);
  return LaunchRows(entries.size(),
                    [&](RowRange range) { ROVINTE_RadialLutRowsTask(factors, entries, range); });
}

RectifyStatus BuildRadialLut(const DistortionCurve& curve, const Intrinsics& camera, int32_t extent,
                             RadialLut& table) {
  // An extent of 5000 needs entries 0 to 4, so five.
  const int needed = (extent >> kRadialLutShift) + 1;
  table = RadialLut::AllocateZeroed(needed + kSpareLutEntries);
  if (!table) return RectifyStatus::kNoResources;
  return ROVINTE_FillRadialLut(curve, camera, table.span().first(needed));
}

}  // namespace luvolens
