#include "engine/src/resample.h"

#include <algorithm>
#include <array>
#include <type_traits>

#include "common/arithmetic.h"
#include "common/simd.h"
#include "common/stripes.h"
#include "engine/src/images.h"

namespace luvolens {
namespace {

constexpr int kPlanarStripes = 4;

// The tag of a vector that has one lane for each pixel.
template <int kChannels>
constexpr hn::Full128<std::conditional_t<kChannels == 1, uint8_t, uint16_t>> kPixels;

struct EvenAndOdd {
  U8x16 even;
  U8x16 odd;
};

// Sorts 32 bytes by the parity of their pixels.
template <int kChannels>
HWY_INLINE EvenAndOdd LoadPixels(const uint8_t* bytes) {
  constexpr auto kTag = kPixels<kChannels>;
  const auto low = hn::BitCast(kTag, hn::LoadU(kU8x16, bytes));
  const auto high = hn::BitCast(kTag, hn::LoadU(kU8x16, bytes + 16));
  return {hn::BitCast(kU8x16, hn::ConcatEven(kTag, high, low)),
          hn::BitCast(kU8x16, hn::ConcatOdd(kTag, high, low))};
}

// The reverse of LoadPixels.
template <int kChannels>
HWY_INLINE void StorePixels(U8x16 even, U8x16 odd, uint8_t* bytes) {
  constexpr auto kTag = kPixels<kChannels>;
  const auto first = hn::BitCast(kTag, even);
  const auto second = hn::BitCast(kTag, odd);
  hn::StoreU(hn::BitCast(kU8x16, hn::InterleaveLower(kTag, first, second)), kU8x16, bytes);
  hn::StoreU(hn::BitCast(kU8x16, hn::InterleaveUpper(kTag, first, second)), kU8x16, bytes + 16);
}

// (a + b + c + d + 2) / 4 without widening. The mean of two means is one too high when it was
// rounded up and so was either of them.
HWY_INLINE U8x16 MeanOfFour(U8x16 a, U8x16 b, U8x16 c, U8x16 d) {
  const U8x16 ab = hn::AverageRound(a, b);
  const U8x16 cd = hn::AverageRound(c, d);
  const U8x16 roundedTwice = hn::And(hn::Or(hn::Xor(a, b), hn::Xor(c, d)), hn::Xor(ab, cd));
  return hn::Sub(hn::AverageRound(ab, cd), hn::And(roundedTwice, hn::Set(kU8x16, 1)));
}

// Where byte `x` of a row lies in a row of twice as many pixels.
template <int kChannels>
constexpr int Doubled(int x) {
  return 2 * x - x % kChannels;
}

template <int kChannels>
void HalveRows(const uint8_t* upper, const uint8_t* lower, uint8_t* out, int count) {
  ForEachGroup<16>(
      count,
      [](const uint8_t* upperPixels, const uint8_t* lowerPixels, uint8_t* means) {
        const auto [a, b] = LoadPixels<kChannels>(upperPixels);
        const auto [c, d] = LoadPixels<kChannels>(lowerPixels);
        hn::StoreU(MeanOfFour(a, b, c, d), kU8x16, means);
      },
      Spread<2>(upper), Spread<2>(lower), out);
}

template <int kChannels>
void Halve(ThreadPool* pool, ConstPlane<uint8_t> source, Plane<uint8_t> destination) {
  const int count = RoundDownToMultiple(destination.width(), kChannels);
  RunStripes(pool, {.rows = destination.height(), .count = kEngineStripes}, [&](Stripe stripe) {
    for (int y = stripe.rows.begin; y < stripe.rows.end; ++y) {
      HalveRows<kChannels>(source.Row(2 * y), source.Row(2 * y + 1), destination.Row(y), count);
    }
  });
}

// Writes the two rows that lie between two source rows of `count` samples. Each of the four samples
// between a 2 x 2 block weighs its nearest corner by 9, the next two by 3 and the farthest by 1.
void DoubleLumaRows(const uint8_t* upper, const uint8_t* lower, uint8_t* top, uint8_t* bottom,
                    int count) {
  // Each sample x of a source row gives the two samples between it and sample x + 1.
  const auto doubleGroup = [](const uint8_t* upperPixels, const uint8_t* lowerPixels,
                              uint8_t* topPairs, uint8_t* bottomPairs) {
    const auto store = [](U16x8 left, U16x8 right, uint8_t* out) {
      const U16x8 both =
          hn::Or(hn::ShiftRight<4>(left), hn::ShiftLeft<8>(hn::ShiftRight<4>(right)));
      hn::StoreU(hn::BitCast(kU8x16, both), kU8x16, out);
    };
    const U16x8 a = LoadWidened(upperPixels);
    const U16x8 b = LoadWidened(upperPixels + 1);
    const U16x8 c = LoadWidened(lowerPixels);
    const U16x8 d = LoadWidened(lowerPixels + 1);
    const U16x8 ad = hn::Add(a, d);
    const U16x8 bc = hn::Add(b, c);
    const U16x8 all = hn::Add(hn::Add(ad, bc), hn::Set(kU16x8, 8));  // With the rounding half.
    const U16x8 besideAd = hn::Add(all, hn::Add(bc, bc));
    const U16x8 besideBc = hn::Add(all, hn::Add(ad, ad));
    store(hn::Add(hn::ShiftLeft<3>(a), besideAd), hn::Add(hn::ShiftLeft<3>(b), besideBc), topPairs);
    store(hn::Add(hn::ShiftLeft<3>(c), besideBc), hn::Add(hn::ShiftLeft<3>(d), besideAd),
          bottomPairs);
  };
  if (count < 1) return;
  ForEachGroupOverlapping<8>(count - 1, doubleGroup, Reaching<0, 1>(upper), Reaching<0, 1>(lower),
                             Spread<2>(top + 1), Spread<2>(bottom + 1));

  // The outermost samples have one source column, which stands in for its missing neighbour.
  const auto fillEdge = [&](int x, int column) {
    std::array<uint8_t, 9> above, below;
    above.fill(upper[x]);
    below.fill(lower[x]);
    std::array<uint8_t, 16> topPairs, bottomPairs;
    doubleGroup(above.data(), below.data(), topPairs.data(), bottomPairs.data());
    top[column] = topPairs[0];
    bottom[column] = bottomPairs[0];
  };
  fillEdge(0, 0);
  fillEdge(count - 1, 2 * count - 1);
}

// Two ways to read a source row: all its bytes, or one component of its pairs. A value takes
// kPerValue bytes of the row. Row(row, x) is what a group loop takes for the values from x on, and
// Load gives sixteen of them from there.
struct AllBytes {
  static constexpr int kPerValue = 1;
  const uint8_t* Row(const uint8_t* row, int x) const { return row + x; }
  U8x16 Load(const uint8_t* values) const { return hn::LoadU(kU8x16, values); }
};

template <int kComponent>
struct OneComponent {
  static constexpr int kPerValue = kPairChannels;
  SpreadRow<kPerValue, const uint8_t> Row(const uint8_t* row, int x) const {
    return Spread<kPerValue>(row + kPerValue * x);
  }
  U8x16 Load(const uint8_t* pairs) const {
    const auto [first, second] = LoadPixels<1>(pairs);
    return kComponent == 0 ? first : second;
  }
};

// Writes the row at `upper` and the row halfway to `lower`, from `count` samples of each.
template <int kChannels, typename Reader>
void DoubleRowsByMidpoints(Reader reader, const uint8_t* upper, const uint8_t* lower, uint8_t* top,
                           uint8_t* bottom, int count) {
  // Each sample gives itself and the midpoint to its neighbour, kChannels on.
  const auto doubleGroup = [reader](const uint8_t* upperHere, const uint8_t* upperNext,
                                    const uint8_t* lowerHere, const uint8_t* lowerNext,
                                    uint8_t* topPixels, uint8_t* bottomPixels) {
    const U8x16 a = reader.Load(upperHere);
    const U8x16 b = reader.Load(upperNext);
    const U8x16 c = reader.Load(lowerHere);
    const U8x16 d = reader.Load(lowerNext);
    StorePixels<kChannels>(a, hn::AverageRound(a, b), topPixels);
    StorePixels<kChannels>(hn::AverageRound(a, c), MeanOfFour(a, b, c, d), bottomPixels);
  };
  if (count < kChannels) return;
  const int last = count - kChannels;
  ForEachGroupOverlapping<16>(last, doubleGroup, reader.Row(upper, 0), reader.Row(upper, kChannels),
                              reader.Row(lower, 0), reader.Row(lower, kChannels), Spread<2>(top),
                              Spread<2>(bottom));

  // The last pixel stands in for its missing neighbour.
  constexpr int kPixelBytes = kChannels * Reader::kPerValue;
  constexpr int kGroupBytes = 16 * Reader::kPerValue;
  std::array<uint8_t, kGroupBytes> above = {}, below = {};
  std::copy_n(upper + Reader::kPerValue * last, kPixelBytes, above.data());
  std::copy_n(lower + Reader::kPerValue * last, kPixelBytes, below.data());
  std::array<uint8_t, 32> topPixels, bottomPixels;
  doubleGroup(above.data(), above.data(), below.data(), below.data(), topPixels.data(),
              bottomPixels.data());
  std::copy_n(topPixels.data(), 2 * kChannels, top + 2 * last);
  std::copy_n(bottomPixels.data(), 2 * kChannels, bottom + 2 * last);
}

template <int kChannels, typename Reader>
void DoubleByMidpoints(ThreadPool* pool, int stripes, Reader reader, ConstPlane<uint8_t> source,
                       int count, Plane<uint8_t> destination) {
  const int lastRow = source.height() - 1;
  RunStripes(pool, {.rows = source.height(), .count = stripes}, [&](Stripe stripe) {
    for (int y = stripe.rows.begin; y < stripe.rows.end; ++y) {
      DoubleRowsByMidpoints<kChannels>(reader, source.Row(y), source.Row(std::min(y + 1, lastRow)),
                                       destination.Row(2 * y), destination.Row(2 * y + 1), count);
    }
  });
  RepeatEdges(destination, {2 * count, 2 * source.height()}, kChannels);
}

}  // namespace

void Engine_DownsampleLuma2x(ThreadPool* pool, ConstPlane<uint8_t> source,
                             Plane<uint8_t> destination) {
  Halve<1>(pool, source, destination);
}

void Engine_DownsampleChroma2x(ThreadPool* pool, ConstPlane<uint8_t> sourcePairs,
                               Plane<uint8_t> destinationPairs) {
  Halve<kPairChannels>(pool, sourcePairs, destinationPairs);
}

void Engine_InterleaveChromaHalf(ConstPlane<uint8_t> first, ConstPlane<uint8_t> second,
                                 Plane<uint8_t> destinationPairs) {
  const int count = RoundDownToMultiple(destinationPairs.width(), kPairChannels);
  for (int y = 0; y < destinationPairs.height(); ++y) {
    // Each pair takes the first byte of the pair at its place in either row.
    ForEachGroupOverlapping<8>(
        count / kPairChannels,
        [](const uint8_t* firstPairs, const uint8_t* secondPairs, uint8_t* pairs) {
          const U16x8 both = hn::Or(EvenBytes(hn::LoadU(kU8x16, firstPairs)),
                                    hn::ShiftLeft<8>(EvenBytes(hn::LoadU(kU8x16, secondPairs))));
          hn::StoreU(hn::BitCast(kU8x16, both), kU8x16, pairs);
        },
        Spread<kPairChannels>(first.Row(2 * y)), Spread<kPairChannels>(second.Row(2 * y)),
        Spread<kPairChannels>(destinationPairs.Row(y)));
  }
}

void Engine_UpsampleLuma2x(ThreadPool* pool, ConstPlane<uint8_t> source,
                           Plane<uint8_t> destination) {
  // The stripes count the gaps between source rows. The gap above the first row and the one below
  // the last have that row on both sides, and hold one destination row in place of two.
  const Size doubled = {2 * source.width(), 2 * source.height()};
  RunStripes(pool, {.rows = source.height() + 1, .count = kEngineStripes}, [&](Stripe stripe) {
    for (int gap = stripe.rows.begin; gap < stripe.rows.end; ++gap) {
      const int top = std::max(2 * gap - 1, 0);
      const int bottom = std::min(2 * gap, doubled.height - 1);
      DoubleLumaRows(source.Row(top / 2), source.Row(bottom / 2), destination.Row(top),
                     destination.Row(bottom), source.width());
    }
  });
  RepeatEdges(destination, doubled, 1);
}

void Engine_UpsampleMap2x(ThreadPool* pool, ConstPlane<uint8_t> source,
                          Plane<uint8_t> destination) {
  DoubleByMidpoints<1>(pool, kEngineStripes, AllBytes(), source, source.width(), destination);
}

void Engine_UpsampleChroma2x(ThreadPool* pool, ConstPlane<uint8_t> sourcePairs,
                             Plane<uint8_t> destinationPairs) {
  const int count = RoundDownToMultiple(sourcePairs.width(), kPairChannels);
  DoubleByMidpoints<kPairChannels>(pool, kEngineStripes, AllBytes(), sourcePairs, count,
                                   destinationPairs);
}

void Engine_UpsampleChromaPlanar2x(ThreadPool* pool, ConstPlane<uint8_t> sourcePairs,
                                   Plane<uint8_t> first, Plane<uint8_t> second) {
  const int count = sourcePairs.width() / kPairChannels;
  DoubleByMidpoints<1>(pool, kPlanarStripes, OneComponent<0>(), sourcePairs, count, first);
  DoubleByMidpoints<1>(pool, kPlanarStripes, OneComponent<1>(), sourcePairs, count, second);
}

}  // namespace luvolens
