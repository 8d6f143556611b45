#include "stereo/src/warp.h"

#include <algorithm>
#include <span>

#include "common/arithmetic.h"
#include "stereo/src/bilinear.h"
#include "stereo/src/row_walk.h"

namespace luvolens {
namespace {

constexpr int kFractionBits = 12;
constexpr int kOne = 1 << kFractionBits;

// Calls visit(x, position) for each pixel of a row, with its source position in 4096ths.
template <typename Visit>
void ForEachFixedPosition(RowWalk walk, int count, Visit visit) {
  if (walk.IsAffine()) walk.stepW = 0;
  for (int x = 0; x < count; ++x, walk.Advance()) {
    const float reciprocal = TruncateToInt(kOne / walk.w);
    visit(x, Point{TruncateToInt(walk.x * reciprocal), TruncateToInt(walk.y * reciprocal)});
  }
}

Point CellOf(Point position) { return {position.x >> kFractionBits, position.y >> kFractionBits}; }

// Rounds down. The differences may wrap; the blend itself just fits 32 bits.
uint8_t FixedBilinear(const uint8_t* cell, int step, int pitch, Point position) {
  const auto blend = [](uint32_t from, uint32_t to, int32_t coordinate) {
    return from * kOne + (to - from) * (coordinate & (kOne - 1));
  };
  const uint32_t top = blend(cell[0], cell[step], position.x);
  const uint32_t bottom = blend(cell[pitch], cell[pitch + step], position.x);
  return blend(top, bottom, position.y) >> (2 * kFractionBits);
}

void WarpGrayRow(ConstPlane<uint8_t> source, RowWalk walk, std::span<uint8_t> out) {
  ForEachFixedPosition(walk, out.size(), [&](int x, Point position) {
    const Point cell = CellOf(position);
    const uint8_t* inner = &source(std::min(std::max(cell.x, 1), source.width() - 2),
                                   std::min(std::max(cell.y, 1), source.height() - 2));
    out[x] = FixedBilinear(inner, 1, source.pitch(), position);
  });
}

void WarpColourRow(ConstPlane<uint8_t> source, RowWalk walk, const uint8_t* border,
                   std::span<uint8_t> out) {
  constexpr int kChannels = 3;
  const Size cells = {source.width() / kChannels - 1, source.height() - 1};
  ForEachFixedPosition(walk, out.size() / kChannels, [&](int x, Point position) {
    uint8_t* pixel = &out[x * kChannels];
    if (const Point cell = CellOf(position); cells.Contains(cell)) {
      for (int c = 0; c < kChannels; ++c) {
        pixel[c] = FixedBilinear(&source(cell.x * kChannels + c, cell.y), kChannels, source.pitch(),
                                 position);
      }
    } else if (border != nullptr) {
      std::copy_n(border, kChannels, pixel);
    }
  });
}

void WarpInterleavedRow(ConstPlane<uint8_t> source, RowWalk walk, int channels,
                        const uint8_t* border, std::span<uint8_t> out) {
  const float right = source.width() / channels - 1;
  const float bottom = source.height() - 1;
  for (size_t first = 0; first < out.size(); first += channels, walk.Advance()) {
    const float u = walk.x / walk.w;
    const float v = walk.y / walk.w;
    if (u >= 0 && u < right && v >= 0 && v < bottom) {
      const Point cell = {TruncateToInt(u), TruncateToInt(v)};
      for (int c = 0; c < channels; ++c) {
        out[first + c] = TruncateToInt(
            Bilinear(source, {cell.x * channels + c, cell.y}, u - cell.x, v - cell.y, channels));
      }
    } else if (border != nullptr) {
      std::copy_n(border, channels, &out[first]);
    }
  }
}

}  // namespace

void KELVANE_WarpHomography(ConstPlane<uint8_t> source, Plane<uint8_t> destination,
                            const Matrix3& homography, int channels, Point offset,
                            const uint8_t* border) {
  for (int y = 0; y < destination.height(); ++y) {
    const RowWalk walk(homography, {-offset.x, y - offset.y});
    if (channels == 1) {
      WarpGrayRow(source, walk, destination.RowSpan(y));
    } else if (channels == 3) {
      WarpColourRow(source, walk, border, destination.RowSpan(y));
    } else {
      WarpInterleavedRow(source, walk, channels, border, destination.RowSpan(y));
    }
  }
}

}  // namespace luvolens
