/*
 * Fills a destination with bilinear samples of a source, each taken where a homography puts the
 * pixel. KELVANE_WarpHomography starts a new walk for each row and picks a row routine by the
 * number of channels. One and three channels go four pixels at a time in fixed point: positions
 * become clamped cells, and each cell is blended across and then down. Other counts go pixel by
 * pixel in floating point.
 */
#include "stereo/src/warp.h"

#include <algorithm>
#include <array>
#include <span>
#include <type_traits>

#include "common/arithmetic.h"
#include "common/simd.h"
#include "stereo/src/bilinear.h"
#include "stereo/src/gather.h"
#include "stereo/src/row_walk.h"

namespace luvolens {
namespace {

// An 8-bit sample grows by these bits in each of two blends, to 32 in all, so a larger value would
// overflow the lanes.
constexpr int kFractionBits = 12;
constexpr int kOne = 1 << kFractionBits;
constexpr int kLanes = Gather::kLanes;

// Source positions of neighbouring pixels, in 4096ths.
struct FixedPositions {
  I32x4 x;
  I32x4 y;
};

// TruncateToInt in every lane.
HWY_INLINE I32x4 Truncate(F32x4 v) {
  // A NaN is not equal to itself, so its lane becomes 0 before the conversion.
  return hn::ConvertTo(kI32x4, hn::IfThenElseZero(hn::Eq(v, v), v));
}

// The sums and the division stay scalar: in vectors they would round differently.
HWY_INLINE FixedPositions NextPositions(RowWalk& walk) {
  std::array<float, kLanes> x;
  std::array<float, kLanes> y;
  std::array<float, kLanes> quotients;
  for (int lane = 0; lane < kLanes; ++lane, walk.Advance()) {
    x[lane] = walk.x;
    y[lane] = walk.y;
    // For w = 1.5 this is 2730.67, cut to 2730 below. An x of 300 then gives 819000, which is cell
    // 199 and 3896 / 4096, just short of 200.
    quotients[lane] = kOne / walk.w;
  }
  const F32x4 reciprocals = hn::ConvertTo(kF32x4, Truncate(hn::LoadU(kF32x4, quotients.data())));
  return {Truncate(hn::Mul(hn::LoadU(kF32x4, x.data()), reciprocals)),
          Truncate(hn::Mul(hn::LoadU(kF32x4, y.data()), reciprocals))};
}

// The cell of each coordinate, raised to `first` and lowered to the last cell of its side.
HWY_INLINE I32x4 CellsOf(I32x4 coordinates, int first, int length) {
  // The shift rounds down, so -1 falls in cell -1. A cell also needs the pixel after it, hence
  // length - 2. That limit is applied last and wins: with a length of 2, a `first` of 1 still ends
  // at 0.
  return hn::Min(hn::Max(hn::ShiftRight<kFractionBits>(coordinates), hn::Set(kI32x4, first)),
                 hn::Set(kI32x4, length - 2));
}

// At 4096 times the scale of its ends. The difference may wrap; two blends in a row just fit.
HWY_INLINE U32x4 Blend(U32x4 from, U32x4 to, I32x4 coordinates) {
  const U32x4 fractions = hn::And(hn::BitCast(kU32x4, coordinates), hn::Set(kU32x4, kOne - 1));
  // From 200 to 100 at a fraction of 2048 this is 819200 - 204800 = 614400, or 150 * 4096.
  return hn::Add(hn::ShiftLeft<kFractionBits>(from), hn::Mul(hn::Sub(to, from), fractions));
}

// One channel of the cells, rounded down. `origin` is that channel of the source's first pixel.
template <int kChannels>
HWY_INLINE std::array<uint8_t, kLanes> SampleCells(const Gather& cells, const uint8_t* origin,
                                                   int pitch, FixedPositions positions) {
  using Word = std::conditional_t<kChannels == 1, uint16_t, uint32_t>;
  static_assert(sizeof(Word) == kChannels + 1, "A word spans the samples of two pixels.");
  const auto across = [&](const uint8_t* row) {
    const U32x4 words = hn::BitCast(kU32x4, cells.Load<Word>(row));
    // With three channels, byte 0 of a word is this pixel's sample and byte 3 the next pixel's.
    // For the last channel of the last cell, byte 3 is the final byte of the row, so the load
    // stays inside.
    return Blend(hn::And(words, hn::Set(kU32x4, 0xFF)), hn::ShiftRight<8 * kChannels>(words),
                 positions.x);
  };
  const U32x4 values = Blend(across(origin), across(origin + pitch), positions.y);
  std::array<uint8_t, kLanes> bytes;
  hn::StoreU(hn::U8FromU32(hn::ShiftRight<2 * kFractionBits>(values)), kU8x4, bytes.data());
  return bytes;
}

void WarpGrayRow(ConstPlane<uint8_t> source, RowWalk walk, std::span<uint8_t> out) {
  const auto next = [&] {
    const FixedPositions positions = NextPositions(walk);
    const Gather cells(CellsOf(positions.x, 1, source.width()),
                       CellsOf(positions.y, 1, source.height()), source.pitch());
    return SampleCells<1>(cells, source.data(), source.pitch(), positions);
  };
  for (; out.size() >= kLanes; out = out.subspan(kLanes)) std::ranges::copy(next(), out.begin());
  // Up to three pixels remain. Four are sampled all the same, as clamping keeps the surplus cells
  // inside the source.
  std::copy_n(next().begin(), out.size(), out.begin());
}

void WarpColourRow(ConstPlane<uint8_t> source, RowWalk walk, const uint8_t* border,
                   std::span<uint8_t> out) {
  constexpr int kChannels = 3;
  const int width = out.size() / kChannels;
  for (int x = 0; x < width; x += kLanes) {
    const FixedPositions positions = NextPositions(walk);
    const I32x4 column = CellsOf(positions.x, 0, source.width() / kChannels);
    const I32x4 row = CellsOf(positions.y, 0, source.height());
    // Nonzero where clamping changed the cell, which marks the pixel as outside. In a source 640
    // pixels wide this includes position 639, whose cell is lowered to 638.
    const I32x4 moved = hn::Or(hn::Xor(column, hn::ShiftRight<kFractionBits>(positions.x)),
                               hn::Xor(row, hn::ShiftRight<kFractionBits>(positions.y)));
    const Gather cells(hn::Mul(column, hn::Set(kI32x4, kChannels)), row, source.pitch());
    for (int c = 0; c < kChannels; ++c) {
      const auto values =
          SampleCells<kChannels>(cells, source.data() + c, source.pitch(), positions);
      for (int lane = 0; lane < std::min(kLanes, width - x); ++lane) {
        const bool inside = hn::ExtractLane(moved, lane) == 0;
        if (inside || border != nullptr) {
          out[(x + lane) * kChannels + c] = inside ? values[lane] : border[c];
        }
      }
    }
  }
}

void WarpInterleavedRow(ConstPlane<uint8_t> source, RowWalk walk, int channels,
                        const uint8_t* border, std::span<uint8_t> out) {
  const float right = source.width() / channels - 1;
  const float bottom = source.height() - 1;
  for (size_t first = 0; first < out.size(); first += channels, walk.Advance()) {
    const float u = walk.x / walk.w;
    const float v = walk.y / walk.w;
    // The limits leave room for the right and lower neighbours. A NaN fails the test and so counts
    // as outside.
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
    // Starting from the matrix again keeps the rounding errors of one row out of the next.
    const RowWalk walk(homography, {-offset.x, y - offset.y});
    if (channels == 1) {
      WarpGrayRow(source, walk.WithAffineShortcut(), destination.RowSpan(y));
    } else if (channels == 3) {
      WarpColourRow(source, walk.WithAffineShortcut(), border, destination.RowSpan(y));
    } else {
      WarpInterleavedRow(source, walk, channels, border, destination.RowSpan(y));
    }
  }
}

}  // namespace luvolens
