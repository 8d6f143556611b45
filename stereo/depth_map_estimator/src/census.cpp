#include "stereo/depth_map_estimator/src/census.h"

#include <algorithm>

#include "common/simd.h"
#include "stereo/surf_matcher/intergral_image.h"

namespace luvolens {
namespace {

constexpr int kRadius = 2;
constexpr int kWindowPixels = std::tuple_size_v<CensusOffsets>;

// The integral image's rows that bound the windows of one row of pixels.
struct WindowSums {
  const uint32_t* above;
  const uint32_t* bottom;

  uint32_t At(int x) const {
    return bottom[x + kRadius] - above[x + kRadius] - bottom[x - kRadius - 1] +
           above[x - kRadius - 1];
  }

  U32x4 FourAt(int x) const {
    const auto upTo = [this](int column) {
      return hn::Sub(hn::LoadU(kU32x4, bottom + column), hn::LoadU(kU32x4, above + column));
    };
    return hn::Sub(upTo(x + kRadius), upTo(x - kRadius - 1));
  }
};

HWY_INLINE U16x8 EightMeans(const WindowSums& sums, int x) {
  // With 18 fraction bits the product is the truncated quotient for every sum of 25 bytes.
  constexpr int kReciprocalBits = 18;
  constexpr int kReciprocal = ((1 << kReciprocalBits) + kWindowPixels / 2) / kWindowPixels;
  return hn::ShiftRight<kReciprocalBits - 16>(
      hn::MulHigh(Narrow(sums.FourAt(x), sums.FourAt(x + 4)), hn::Set(kU16x8, kReciprocal)));
}

HWY_INLINE void DescribeSixteen(const uint8_t* centres, U8x16 means, const CensusOffsets& offsets,
                                uint32_t* descriptors) {
  const auto bitsOf = [&](int first, int count) {
    U8x16 bits = hn::Zero(kU8x16);
    for (int i = first; i < first + count; ++i) {
      const U8x16 neighbours = hn::LoadU(kU8x16, centres + offsets[i]);
      const U8x16 reached = hn::VecFromMask(kU8x16, hn::Eq(hn::Min(neighbours, means), means));
      bits = hn::Sub(hn::Add(bits, bits), reached);  // A mask's lanes are 0 or -1.
    }
    return bits;
  };
  hn::StoreInterleaved4(bitsOf(17, 8), bitsOf(9, 8), bitsOf(1, 8), bitsOf(0, 1), kU8x16,
                        reinterpret_cast<uint8_t*>(descriptors));
}

uint32_t Describe(const uint8_t* centre, uint32_t mean, const CensusOffsets& offsets) {
  uint32_t descriptor = 0;
  for (const int32_t offset : offsets) descriptor = descriptor << 1 | (centre[offset] >= mean);
  return descriptor;
}

// The rows keep clear of the border. Those between multiples of `rowStep` become 0.
void Census_TransformRows(ConstPlane<uint8_t> source, ConstPlane<uint32_t> integral,
                          CensusOffsets offsets, Plane<uint32_t> descriptors, RowRange rows,
                          int rowStep) {
  const int end = source.width() - kCensusBorder;
  for (int y = rows.begin; y < rows.end; ++y) {
    if (y % rowStep != 0) {
      std::ranges::fill(descriptors.RowSpan(y), 0);
      continue;
    }
    const WindowSums sums = {integral.Row(y - kRadius - 1), integral.Row(y + kRadius)};
    const uint8_t* centres = source.Row(y);
    uint32_t* out = descriptors.Row(y);

    int x = kCensusBorder;
    for (; x < end && end - 16 >= kCensusBorder; x += 16) {
      x = std::min(x, end - 16);  // The last step overlaps the one before.
      DescribeSixteen(centres + x, Narrow(EightMeans(sums, x), EightMeans(sums, x + 8)), offsets,
                      out + x);
    }
    for (; x < end; ++x) out[x] = Describe(centres + x, sums.At(x) / kWindowPixels, offsets);

    std::fill_n(out, kCensusBorder, 0);
    std::fill_n(out + end, kCensusBorder, 0);
  }
}

}  // namespace

bool Census_Transform(ConstPlane<uint8_t> source, const CensusOffsets& offsets,
                      Plane<uint32_t> descriptors, int rowStep) {
  const auto integral = OwnedPlane<uint32_t>::Allocate(source.size());
  if (!integral) return false;

  IntegralImage_U32(source, integral);
  const RowRange rows = {kCensusBorder, source.height() - kCensusBorder};
  Census_TransformRows(source, integral, offsets, descriptors, rows, rowStep);
  for (int i = 0; i < kCensusBorder; ++i) {
    std::ranges::fill(descriptors.RowSpan(i), 0);
    std::ranges::fill(descriptors.RowSpan(rows.end + i), 0);
  }
  return true;
}

}  // namespace luvolens
