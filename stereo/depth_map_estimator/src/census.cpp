/*
 * Gives gray pixels 25-bit descriptors: one bit for each pixel of the 5 x 5 window, set where that
 * pixel is at least the window's truncated mean. Census_Transform first builds an integral image
 * in scratch memory, so that a window's sum takes four reads. Census_TransformRows then walks the
 * rows, and DescribeRow covers a row in blocks of sixteen descriptors, with a scalar tail that
 * must yield the same bits. Pixels off the row and column steps, and those in the border, get 0.
 */
#include "stereo/depth_map_estimator/src/census.h"

#include <algorithm>
#include <array>

#include "common/arithmetic.h"
#include "common/simd.h"
#include "stereo/surf_matcher/intergral_image.h"

namespace luvolens {
namespace {

constexpr int kRadius = 2;
constexpr int kWindowPixels = std::tuple_size_v<CensusOffsets>;

// Lanes that lie `kStep` elements apart, from the first.
template <int kStep, class Descriptor>
HWY_INLINE hn::Vec<Descriptor> LoadEvery(Descriptor d, const hn::TFromD<Descriptor>* first) {
  if constexpr (kStep == 1) {
    return hn::LoadU(d, first);
  } else if constexpr (kStep == 2) {
    hn::Vec<Descriptor> wanted, skipped;
    hn::LoadInterleaved2(d, first, wanted, skipped);
    return wanted;
  } else {
    static_assert(kStep == 3);
    hn::Vec<Descriptor> wanted, skipped, alsoSkipped;
    hn::LoadInterleaved3(d, first, wanted, skipped, alsoSkipped);
    return wanted;
  }
}

// The integral image's rows that bound the windows of one row of pixels.
struct WindowSums {
  const uint32_t* above;
  const uint32_t* bottom;

  // Integral entries include their own row and column, so the window's left and upper bounds lie
  // one before it, at x - 3 and y - 3. The border must therefore be at least kRadius + 1 wide.
  uint32_t At(int x) const {
    return bottom[x + kRadius] - above[x + kRadius] - bottom[x - kRadius - 1] +
           above[x - kRadius - 1];
  }

  template <int kStep>
  U32x4 FourAt(int x) const {
    const auto upTo = [this](int column) {
      return hn::Sub(LoadEvery<kStep>(kU32x4, bottom + column),
                     LoadEvery<kStep>(kU32x4, above + column));
    };
    return hn::Sub(upTo(x + kRadius), upTo(x - kRadius - 1));
  }
};

// The means of the windows at eight pixels `kStep` apart.
template <int kStep>
HWY_INLINE U16x8 EightMeans(const WindowSums& sums, int x) {
  // With 18 fraction bits the product is the truncated quotient for every sum of 25 bytes.
  constexpr int kReciprocalBits = 18;
  // (262144 + 12) / 25 gives 10486. A sum of 24 makes 251664, below 2^18, hence 0; 25 makes
  // 262150, hence 1; the largest, 6375, gives 255.
  constexpr int kReciprocal = ((1 << kReciprocalBits) + kWindowPixels / 2) / kWindowPixels;
  // Sums reach 25 * 255 = 6375 at most, so 16 bits hold them.
  const U16x8 windows = Narrow(sums.FourAt<kStep>(x), sums.FourAt<kStep>(x + 4 * kStep));
  return hn::ShiftRight<kReciprocalBits - 16>(hn::MulHigh(windows, hn::Set(kU16x8, kReciprocal)));
}

// The descriptors of sixteen pixels `kStep` apart; those between them become 0.
template <int kStep>
HWY_INLINE void DescribeSixteen(const uint8_t* centres, U8x16 means, const CensusOffsets& offsets,
                                uint32_t* descriptors) {
  const auto bitsOf = [&](int first, int count) {
    U8x16 bits = hn::Zero(kU8x16);
    for (int i = first; i < first + count; ++i) {
      const U8x16 neighbours = LoadEvery<kStep>(kU8x16, centres + offsets[i]);
      // An unsigned "neighbour >= mean", written as min(neighbour, mean) == mean.
      const U8x16 reached = hn::VecFromMask(kU8x16, hn::Eq(hn::Min(neighbours, means), means));
      bits = hn::Sub(hn::Add(bits, bits), reached);  // A mask's lanes are 0 or -1.
    }
    return bits;
  };
  if constexpr (kStep == 1) {
    // Bytes go out lowest first: offsets 17 to 24 fill bits 7 to 0, and offset 0 alone lands in
    // bit 24, as in Describe.
    hn::StoreInterleaved4(bitsOf(17, 8), bitsOf(9, 8), bitsOf(1, 8), bitsOf(0, 1), kU8x16,
                          reinterpret_cast<uint8_t*>(descriptors));
  } else {
    constexpr int kCount = 16;
    alignas(16) std::array<uint32_t, kCount> described;
    hn::StoreInterleaved4(bitsOf(17, 8), bitsOf(9, 8), bitsOf(1, 8), bitsOf(0, 1), kU8x16,
                          reinterpret_cast<uint8_t*>(described.data()));
    const U32x4 zero = hn::Zero(kU32x4);
    for (int i = 0; i < kCount; i += 4) {
      const U32x4 four = hn::Load(kU32x4, &described[i]);
      if constexpr (kStep == 2) {
        hn::StoreInterleaved2(four, zero, kU32x4, descriptors + i * kStep);
      } else {
        hn::StoreInterleaved3(four, zero, zero, kU32x4, descriptors + i * kStep);
      }
    }
  }
}

// The first offset ends up in bit 24, the last in bit 0. In a flat window of value 7 the mean is 7
// too, and all 25 bits are set.
uint32_t Describe(const uint8_t* centre, uint32_t mean, const CensusOffsets& offsets) {
  uint32_t descriptor = 0;
  for (const int32_t offset : offsets) descriptor = descriptor << 1 | (centre[offset] >= mean);
  return descriptor;
}

// The pixels of one row at multiples of `kStep`, clear of the border; those between become 0.
template <int kStep>
void DescribeRow(const uint8_t* centres, const WindowSums& sums, const CensusOffsets& offsets,
                 int width, uint32_t* out) {
  constexpr int kBlock = 16 * kStep;
  const int end = width - kCensusBorder;
  // The border rounded up to a multiple of the step, since steps count from column 0 and not from
  // the border.
  const int first = (kCensusBorder + kStep - 1) / kStep * kStep;
  const int lastBlock = RoundDownToMultiple(end - kBlock, kStep);  // Reads stay within the row.
  std::fill(out + kCensusBorder, out + first, 0);
  int x = first;
  // A row too narrow for one block goes to the scalar loop whole.
  for (; x < lastBlock + kBlock && lastBlock >= first; x += kBlock) {
    // With step 1 and 40 pixels from `first`, blocks start at 0, 16 and 24, not 32. `lastBlock` is
    // a multiple of the step, so the overlap rewrites equal values.
    x = std::min(x, lastBlock);  // The last step overlaps the one before.
    const U8x16 means = Narrow(EightMeans<kStep>(sums, x), EightMeans<kStep>(sums, x + 8 * kStep));
    DescribeSixteen<kStep>(centres + x, means, offsets, out + x);
  }
  // With step 3 and `end` at 100, the last block starts at 51 and covers up to 98, which leaves
  // column 99.
  for (; x < end; ++x) {
    out[x] = x % kStep == 0 ? Describe(centres + x, sums.At(x) / kWindowPixels, offsets) : 0;
  }
}

// The rows keep clear of the border. Those between multiples of `rowStep` become 0.
void Census_TransformRows(ConstPlane<uint8_t> source, ConstPlane<uint32_t> integral,
                          CensusOffsets offsets, Plane<uint32_t> descriptors, RowRange rows,
                          int rowStep, int columnStep) {
  // Indexed by the step less one, so `columnStep` must be 1, 2 or 3.
  constexpr std::array kRows = {DescribeRow<1>, DescribeRow<2>, DescribeRow<3>};
  const auto describeRow = kRows[columnStep - 1];
  const int width = source.width();
  for (int y = rows.begin; y < rows.end; ++y) {
    if (y % rowStep != 0) {
      std::ranges::fill(descriptors.RowSpan(y), 0);
      continue;
    }
    const WindowSums sums = {integral.Row(y - kRadius - 1), integral.Row(y + kRadius)};
    uint32_t* out = descriptors.Row(y);
    describeRow(source.Row(y), sums, offsets, width, out);
    std::fill_n(out, kCensusBorder, 0);
    std::fill_n(out + width - kCensusBorder, kCensusBorder, 0);
  }
}

}  // namespace

// `offsets` must be made for the pitch of `source`, as they are added to its pixel pointers. On
// false, `descriptors` is untouched.
bool Census_Transform(Workspace& workspace, ConstPlane<uint8_t> source,
                      const CensusOffsets& offsets, Plane<uint32_t> descriptors, int rowStep,
                      int columnStep) {
  const Workspace::Scope scope(workspace);
  const Plane<uint32_t> integral = workspace.TakePlane<uint32_t>(source.size());
  if (!integral) return false;

  IntegralImage_U32(source, integral);
  const RowRange rows = {kCensusBorder, source.height() - kCensusBorder};
  Census_TransformRows(source, integral, offsets, descriptors, rows, rowStep, columnStep);
  for (int i = 0; i < kCensusBorder; ++i) {
    std::ranges::fill(descriptors.RowSpan(i), 0);
    std::ranges::fill(descriptors.RowSpan(rows.end + i), 0);
  }
  return true;
}

}  // namespace luvolens
