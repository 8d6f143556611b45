/*
 * Resamples a pair of base coordinate maps through a homography, so that the final maps hold both
 * steps at once. Compose builds the forward matrix; ComposeMap returns it but walks the final rows
 * with its inverse, because each final pixel has to ask where it comes from. Rows with a constant
 * divisor go to ComposeAffineRow, which takes four pixels at a time while the scale is close to 1.
 * The other rows divide anew for each pixel.
 */
#include "stereo/src/compose_map.h"

#include <algorithm>
#include <utility>

#include "common/arithmetic.h"
#include "common/simd.h"
#include "stereo/linear_algebra/linear_algebra.h"
#include "stereo/src/bilinear.h"
#include "stereo/src/row_walk.h"

namespace luvolens {
namespace {

constexpr int kGroup = 4;
constexpr Matrix3 kAxisSwap = {0, 1, 0, 1, 0, 0, 0, 0, 1};

struct Maps {
  ConstPlane<float> baseX;
  ConstPlane<float> baseY;
  Plane<float> finalX;
  Plane<float> finalY;
};

// A position in the base maps. Its cell is kept inside them, but its fractions are not adapted.
struct Tap {
  Point cell;
  float fractionX;
  float fractionY;
};

Tap TapAt(float u, float v, int firstCell, Point lastCell) {
  const Point whole = {TruncateToInt(u), TruncateToInt(v)};
  // The fractions are taken before the clamp, so they stay below 1 in size however far out the
  // position is. With u = 105.25 in a map 100 wide, SamplePixel gets cell 98 and fraction 0.25,
  // and blends the last two columns instead of extrapolating far beyond them.
  return {{std::clamp(whole.x, firstCell, lastCell.x), std::clamp(whole.y, firstCell, lastCell.y)},
          u - whole.x,
          v - whole.y};
}

void SamplePixel(const Maps& maps, float u, float v, int firstCell, Point pixel) {
  const auto [cell, fractionX, fractionY] =
      TapAt(u, v, firstCell, {maps.baseX.width() - 2, maps.baseX.height() - 2});
  maps.finalX(pixel.x, pixel.y) = Bilinear(maps.baseX, cell, fractionX, fractionY);
  maps.finalY(pixel.x, pixel.y) = Bilinear(maps.baseY, cell, fractionX, fractionY);
}

// Four neighbouring cells with the same fractions.
F32x4 SampleGroup(ConstPlane<float> base, const Tap& tap) {
  const auto interpolate = [](F32x4 from, F32x4 to, float fraction) {
    return hn::Add(from, hn::Mul(hn::Set(kF32x4, fraction), hn::Sub(to, from)));
  };
  const auto across = [&](int y) {
    const float* row = base.Row(y) + tap.cell.x;
    // The fifth sample is the right neighbour of the fourth. At the last cell it would lie past
    // the row: with width 100 and cell 96 it is column 100, so column 99 is used again.
    const float last = row[tap.cell.x + kGroup < base.width() ? kGroup : kGroup - 1];
    const F32x4 samples = hn::LoadU(kF32x4, row);
    const F32x4 next = hn::CombineShiftRightLanes<1>(kF32x4, hn::Set(kF32x4, last), samples);
    return interpolate(samples, next, tap.fractionX);
  };
  return interpolate(across(tap.cell.y), across(tap.cell.y + 1), tap.fractionY);
}

void ComposeAffineRow(const Maps& maps, RowWalk walk, int y) {
  const float reciprocal = 1 / walk.w;
  // One tap serves four pixels, which holds only while they lie about one base sample apart. At a
  // step of 1.01 the fourth is off by 0.03 of a sample.
  const bool keepsScale =
      reciprocal >= 0.999f && reciprocal < 1.001f && walk.stepX >= 0.99f && walk.stepX < 1.01f;
  const Point lastCell = {maps.baseX.width() - kGroup, maps.baseX.height() - kGroup};
  const int width = maps.finalX.width();
  int x = 0;
  for (; keepsScale && x <= width - kGroup; x += kGroup, walk.Advance(kGroup)) {
    const Tap tap = TapAt(walk.x * reciprocal, walk.y * reciprocal, 0, lastCell);
    hn::StoreU(SampleGroup(maps.baseX, tap), kF32x4, &maps.finalX(x, y));
    hn::StoreU(SampleGroup(maps.baseY, tap), kF32x4, &maps.finalY(x, y));
  }
  for (; x < width; ++x, walk.Advance()) {
    SamplePixel(maps, walk.x * reciprocal, walk.y * reciprocal, 0, {x, y});
  }
}

void ComposeMap_Rows(const Maps& maps, const Matrix3& toBase, RowRange rows) {
  for (int y = rows.begin; y < rows.end; ++y) {
    RowWalk walk(toBase, {0, y});
    if (walk.IsAffine()) {
      ComposeAffineRow(maps, walk, y);
      continue;
    }
    for (int x = 0; x < maps.finalX.width(); ++x, walk.Advance()) {
      SamplePixel(maps, walk.x / walk.w, walk.y / walk.w, 1, {x, y});
    }
  }
}

Matrix3 Translation(Size by, double sign) {
  return {1, 0, sign * by.width, 0, 1, sign * by.height, 0, 0, 1};
}

Matrix3 Scaling(AxisScales by) { return {by.x, 0, 0, 0, by.y, 0, 0, 0, 1}; }

Matrix3 Compose(const Matrix3& homography, Size source, Size target, Composition composition) {
  Matrix3 swap = KELVANE_Matrix3Identity();
  // On exchanged axes the sizes and axisScale are exchanged too; zoom already runs along the
  // homography's axes.
  if (composition.orientation % 2 != 0) {
    swap = kAxisSwap;
    std::swap(source.width, source.height);
    std::swap(target.width, target.height);
    std::swap(composition.axisScale.x, composition.axisScale.y);
  }

  const Matrix3 toMiddle = Translation(target / 2, 1);
  Matrix3 product = swap;
  // A point meets the factors from right to left: swap, source middle to the origin, zoom, origin
  // to the target's middle, homography, axisScale about that middle, swap back.
  for (const Matrix3& factor :
       {toMiddle, Scaling(composition.axisScale), Translation(target / 2, -1), homography, toMiddle,
        Scaling(composition.zoom), Translation(source / 2, -1), swap}) {
    product = KELVANE_Matrix3Mul(product, factor);
  }
  return product;
}

}  // namespace

Matrix3 ComposeMap(ConstPlane<float> baseX, ConstPlane<float> baseY, Plane<float> finalX,
                   Plane<float> finalY, const Matrix3& homography, const Composition& composition) {
  const Matrix3 composed = Compose(homography, baseX.size(), finalX.size(), composition);
  ComposeMap_Rows({baseX, baseY, finalX, finalY}, KELVANE_Matrix3Inverse(composed), finalX.rows());
  return composed;
}

}  // namespace luvolens
