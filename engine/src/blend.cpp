/*
 * Mixes 8-bit planes 16 bytes at a time in fixed point. The temporal blend and the blend by map
 * both go through Mix, which weighs two groups of bytes in 16-bit lanes, while restoring sharp
 * blocks needs no arithmetic and picks bytes by a mask. Work that gets a thread pool is split into
 * stripes of rows; as no row depends on another output row, the split does not affect the result.
 */
#include "engine/src/blend.h"

#include <algorithm>

#include "common/arithmetic.h"
#include "common/simd.h"
#include "common/stripes.h"
#include "engine/src/images.h"

namespace luvolens {
namespace {

constexpr int kTemporalBits = 7;
constexpr int kMapBits = 8;

// Mixes bytes by weights that sum to kTotal. The shares of `b` come apart for the even and the odd
// bytes, which are widened without a shuffle.
template <int kBits, int kTotal>
HWY_INLINE U8x16 Mix(U8x16 a, U8x16 b, U16x8 evenShares, U16x8 oddShares) {
  const auto mix = [](U16x8 first, U16x8 second, U16x8 share) {
    // A share must not exceed kTotal, or this subtraction wraps. With weights that sum to 255 the
    // products add up to at most 255 * 255 = 65025, which leaves a 16-bit lane room for the
    // rounding half of 128.
    const U16x8 rest = hn::Sub(hn::Set(kU16x8, kTotal), share);
    return RoundingShiftRight<kBits>(hn::Add(hn::Mul(first, rest), hn::Mul(second, share)));
  };
  const U16x8 even = mix(EvenBytes(a), EvenBytes(b), evenShares);
  const U16x8 odd = mix(OddBytes(a), OddBytes(b), oddShares);
  // Each mean is at most 255, so the even lanes have a zero high byte for the odd results to fill.
  return hn::BitCast(kU8x16, hn::Or(even, hn::ShiftLeft<8>(odd)));
}

template <int kChannels>
void BlendRow(const uint8_t* sharp, const uint8_t* blurred, const uint8_t* map, uint8_t* out,
              int count) {
  ForEachGroup<16>(
      count,
      [](const uint8_t* sharpGroup, const uint8_t* blurredGroup, const uint8_t* amountGroup,
         uint8_t* blend) {
        const U8x16 amounts = hn::LoadU(kU8x16, amountGroup);
        const U16x8 even = EvenBytes(amounts);
        // With two channels both bytes of a pair take the even map value: bytes 6 and 7 use map
        // column 6, and column 7 is not used.
        const U16x8 odd = kChannels == 1 ? OddBytes(amounts) : even;
        hn::StoreU(Mix<kMapBits, 255>(hn::LoadU(kU8x16, sharpGroup),
                                      hn::LoadU(kU8x16, blurredGroup), even, odd),
                   kU8x16, blend);
      },
      sharp, blurred, map, out);
}

// A pixel of the planes covers kChannels x kChannels map values.
template <int kChannels>
void BlendPlanes(ThreadPool* pool, ConstPlane<uint8_t> sharp, ConstPlane<uint8_t> blurred,
                 Plane<uint8_t> out, ConstPlane<uint8_t> map) {
  // For pairs, a width of 7 bytes gives a count of 6.
  const int count = RoundDownToMultiple(out.width(), kChannels);
  RunStripes(pool, {.rows = out.height(), .count = kEngineStripes}, [&](Stripe stripe) {
    for (int y = stripe.rows.begin; y < stripe.rows.end; ++y) {
      BlendRow<kChannels>(sharp.Row(y), blurred.Row(y), map.Row(kChannels * y), out.Row(y), count);
    }
  });
}

// Restores two bytes for each of `count` map values.
void RestoreRow(const uint8_t* source, const uint8_t* map, uint8_t threshold, uint8_t* result,
                int count) {
  const auto restoreAt = [](const uint8_t* sourceBytes, U8x16 chosen, uint8_t* resultBytes) {
    const U8x16 merged = hn::IfThenElse(hn::MaskFromVec(chosen), hn::LoadU(kU8x16, sourceBytes),
                                        hn::LoadU(kU8x16, resultBytes));
    hn::StoreU(merged, kU8x16, resultBytes);
  };
  ForEachGroup<16>(
      count,
      [=](const uint8_t* sourceBytes, const uint8_t* amountGroup, uint8_t* resultBytes) {
        const U8x16 amounts = hn::LoadU(kU8x16, amountGroup);
        // An unsigned test for amount <= threshold: with a threshold of 3, an amount of 2 is its
        // own minimum and is chosen, while 5 becomes 3 and is not.
        const auto isSharp = hn::Eq(hn::Min(amounts, hn::Set(kU8x16, threshold)), amounts);
        if (hn::AllFalse(kU8x16, isSharp)) return;

        const U8x16 chosen = hn::VecFromMask(kU8x16, isSharp);
        // Doubling each mask byte makes map value i govern bytes 2i and 2i + 1. The lower eight
        // values cover the first 16 bytes, the upper eight the next 16.
        restoreAt(sourceBytes, hn::InterleaveLower(kU8x16, chosen, chosen), resultBytes);
        restoreAt(sourceBytes + 16, hn::InterleaveUpper(kU8x16, chosen, chosen), resultBytes + 16);
      },
      Spread<2>(source), map, Spread<2>(result));
}

}  // namespace

void Engine_TemporalBlend(Plane<uint8_t> current, ConstPlane<uint8_t> previous, float weight) {
  constexpr int kTotal = 1 << kTemporalBits;
  // The fraction is cut: 0.3 gives 38 of 128, which leaves 90 for the previous plane. A weight
  // above 1 would make the remaining share wrap in Mix.
  const int share = TruncateToInt(weight * kTotal);
  const U16x8 shares = hn::Set(kU16x8, share);
  for (int y = 0; y < current.height(); ++y) {
    ForEachGroup<16>(
        current.width(),
        [=](const uint8_t* old, uint8_t* fresh) {
          const U8x16 blend = Mix<kTemporalBits, kTotal>(hn::LoadU(kU8x16, old),
                                                         hn::LoadU(kU8x16, fresh), shares, shares);
          hn::StoreU(blend, kU8x16, fresh);
        },
        previous.Row(y), current.Row(y));
  }
}

void Engine_BlendLevelsLuma(ThreadPool* pool, const ImageDesc& sharp, const ImageDesc& blurred,
                            ImageDesc& out, ConstPlane<uint8_t> map) {
  BlendPlanes<1>(pool, LumaOf(sharp), LumaOf(blurred), LumaOf(out), map);
  Engine_BlendLevelsChroma(pool, sharp, blurred, out, map);
}

void Engine_BlendLevelsChroma(ThreadPool* pool, const ImageDesc& sharp, const ImageDesc& blurred,
                              ImageDesc& out, ConstPlane<uint8_t> map) {
  BlendPlanes<kPairChannels>(pool, PlaneOf(sharp, 1), PlaneOf(blurred, 1), PlaneOf(out, 1), map);
}

void Engine_RestoreSharp(ThreadPool* pool, ConstPlane<uint8_t> source, ConstPlane<uint8_t> halfMap,
                         uint8_t threshold, Plane<uint8_t> result) {
  const uint8_t limit = std::max<uint8_t>(threshold, 1);
  // Halving rounds down, so an odd last row or column has no block: 7 x 5 pixels give 3 x 2
  // blocks.
  const Size blocks = result.size() / 2;
  RunStripes(pool, {.rows = 2 * blocks.height, .count = kEngineStripes}, [&](Stripe stripe) {
    for (int y = stripe.rows.begin; y < stripe.rows.end; ++y) {
      RestoreRow(source.Row(y), halfMap.Row(y / 2), limit, result.Row(y), blocks.width);
    }
  });
}

}  // namespace luvolens
