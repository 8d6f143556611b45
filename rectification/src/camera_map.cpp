/*
 * Fills maps that tell, for the pixels of a rectified view, where to sample a camera's image. A
 * shared loop turns four map pixels at a time into rays through the inverse projection, and a
 * callback applies the lens and the camera's intrinsics. The lens is a polynomial, a table of
 * factors or a curve evaluated on the spot. The launchers compute the inverse first, or are given
 * it, and deal the rows out to a pool; the variant without distortion runs the polynomial on the
 * calling thread.
 */
#include "rectification/src/camera_map.h"

#include <algorithm>
#include <array>

#include "common/simd.h"
#include "rectification/src/curve_model.h"
#include "rectification/src/launch.h"

namespace luvolens {
namespace {

constexpr int kLanes = 4;
constexpr int kPerPixelReachInTenths = 11;

struct Positions {
  F32x4 x;
  F32x4 y;
};

F32x4 Splat(float value) { return hn::Set(kF32x4, value); }

F32x4 SquaredLengths(Positions p) { return p.x * p.x + p.y * p.y; }

// Stores the first `count` lanes, or all four.
void StoreUpTo(int count, F32x4 values, float* out) {
  // At the end of a row fewer than four floats may be left, and a full store would run past them.
  // The lanes then go through a buffer: a width of 10 leaves two for the last step.
  if (count >= kLanes) return hn::StoreU(values, kF32x4, out);
  std::array<float, kLanes> lanes;
  hn::StoreU(values, kF32x4, lanes.data());
  std::copy_n(lanes.begin(), count, out);
}

// `project` takes rays, as their points at depth 1, to the camera's pixels.
template <typename Project>
void FillMapRows(const Matrix3f& inverse, const RectifyMap& map, RowRange rows, Project project) {
  const Matrix3f m = inverse;  // A copy, which no store into the map can change.
  const int width = map.size().width;
  for (int v = rows.begin; v < rows.end; ++v) {
    // The parts of the matrix product that depend on v alone stay fixed along the row; the
    // column's share is added in the loop.
    const F32x4 startX = Splat(v * m[1] + m[2]);
    const F32x4 startY = Splat(v * m[4] + m[5]);
    const F32x4 startW = Splat(v * m[7] + m[8]);
    float* xs = map.x.Row(v);
    float* ys = map.y.Row(v);
    F32x4 columns = hn::Iota(kF32x4, 0);
    for (int u = 0; u < width; u += kLanes, columns += Splat(kLanes)) {
      // Each ray is formed from its column, because a running sum would gather rounding errors.
      const F32x4 perDepth = Splat(1) / (startW + columns * Splat(m[6]));
      const Positions positions = project(Positions{(startX + columns * Splat(m[0])) * perDepth,
                                                    (startY + columns * Splat(m[3])) * perDepth});
      StoreUpTo(width - u, positions.x, xs + u);
      StoreUpTo(width - u, positions.y, ys + u);
    }
  }
}

// `factorsAt` takes squared distances from the principal point, in pixels.
template <typename FactorsAt>
void FillRadialMapRows(Intrinsics camera, const Matrix3f& inverse, const RectifyMap& map,
                       RowRange rows, FactorsAt factorsAt) {
  FillMapRows(inverse, map, rows, [=](Positions ray) {
    // Scaled by the focal lengths first, so that the squared length is in pixels, as `factorsAt`
    // expects. The principal point is added after the factor, which must stretch the offset alone.
    const Positions offset = {ray.x * Splat(camera.fx), ray.y * Splat(camera.fy)};
    const F32x4 factor = factorsAt(SquaredLengths(offset));
    return Positions{factor * offset.x + Splat(camera.cx), factor * offset.y + Splat(camera.cy)};
  });
}

void ROVINTE_MapRowsPolyTask(Intrinsics camera, RadialTerms radial, const Matrix3f& inverse,
                             const RectifyMap& map, RowRange rows) {
  FillMapRows(inverse, map, rows, [=](Positions ray) {
    const F32x4 r2 = SquaredLengths(ray);
    // This is 1 + k1 r^2 + k2 r^4 + k3 r^6, with r measured at depth 1 and not in pixels.
    const F32x4 factor =
        Splat(1) + Splat(radial.k1) * r2 + r2 * r2 * (Splat(radial.k3) * r2 + Splat(radial.k2));
    return Positions{ray.x * factor * Splat(camera.fx) + Splat(camera.cx),
                     ray.y * factor * Splat(camera.fy) + Splat(camera.cy)};
  });
}

void ROVINTE_MapRowsLutTask(const Intrinsics& camera, std::span<const float> table,
                            const Matrix3f& inverse, const RectifyMap& map, RowRange rows) {
  // An empty table would wrap this to the largest unsigned value, and the clamp would no longer
  // hold.
  const U32x4 last = hn::Set(kU32x4, table.size() - 1);
  FillRadialMapRows(camera, inverse, map, rows, [=](F32x4 squaredRadii) {
    // Clamping as unsigned also catches whatever the processor makes of not-a-number.
    const U32x4 rounded = hn::BitCast(kU32x4, hn::ConvertTo(kI32x4, squaredRadii + Splat(0.5f)));
    // The shift by 10 makes steps of 1024: a squared radius of 5000 reads entry 4.
    const U32x4 index = hn::Min(hn::ShiftRight<kRadialLutShift>(rounded), last);
    return hn::GatherIndex(kF32x4, table.data(), hn::BitCast(kI32x4, index));
  });
}

void ROVINTE_MapRowsCurveTask(const Intrinsics& camera, const DistortionCurve& curve,
                              const Matrix3f& inverse, const RectifyMap& map, RowRange rows) {
  const RadialFactors factors(curve, camera, kPerPixelReachInTenths);
  FillRadialMapRows(camera, inverse, map, rows, [&](F32x4 squaredRadii) {
    std::array<float, kLanes> lanes;
    hn::StoreU(squaredRadii, kF32x4, lanes.data());
    for (float& lane : lanes) lane = factors.At(lane);
    return hn::LoadU(kF32x4, lanes.data());
  });
}

}  // namespace

void ROVINTE_BuildRectifyMapPinhole(const Intrinsics& camera, const RectifiedView& view,
                                    const RectifyMap& map) {
  // Zero radial terms make the factor 1 throughout.
  ROVINTE_MapRowsPolyTask(camera, {}, view.Inverse(), map, map.x.rows());
}

RectifyStatus ROVINTE_BuildUndistortRectifyMap(const Intrinsics& camera, const RadialTerms& radial,
                                               const RectifiedView& view, const RectifyMap& map) {
  const Matrix3f inverse = view.Inverse();
  return LaunchRows(map.size().height, [&](RowRange rows) {
    ROVINTE_MapRowsPolyTask(camera, radial, inverse, map, rows);
  });
}

RectifyStatus ROVINTE_BuildUndistortRectifyMapLut(const Intrinsics& camera,
                                                  std::span<const float> table,
                                                  const Matrix3f& inverse, const RectifyMap& map) {
  return LaunchRows(map.size().height, [&](RowRange rows) {
    ROVINTE_MapRowsLutTask(camera, table, inverse, map, rows);
  });
}

RectifyStatus ROVINTE_BuildUndistortRectifyMapCurve(const Intrinsics& camera,
                                                    const DistortionCurve& curve,
                                                    const RectifiedView& view,
                                                    const RectifyMap& map) {
  // Inverted once, before the rows are dealt out, so that the tasks share one matrix by reference.
  const Matrix3f inverse = view.Inverse();
  return LaunchRows(map.size().height, [&](RowRange rows) {
    ROVINTE_MapRowsCurveTask(camera, curve, inverse, map, rows);
  });
}

}  // namespace luvolens
