// Vector code is written once, with Highway, for the 128-bit registers of NEON and SSE4. This
// header names the vector types and adds the fixed-point operations that Highway lacks.
//
// Keep the phone in mind: it has no double vectors, and its vector division and square root are
// estimates. Loads and stores are unaligned, and never reach beyond a row of the host's.
#pragma once

#include <cstdint>

#include <hwy/highway.h>

#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128
#error "Highway found no vector unit. Check the processor flags in cmake/CompileOptions.cmake."
#endif

namespace luvolens {

namespace hn = hwy::HWY_NAMESPACE;

using U8x16 = hn::Vec128<uint8_t>;
using U16x8 = hn::Vec128<uint16_t>;
using I16x8 = hn::Vec128<int16_t>;
using U32x4 = hn::Vec128<uint32_t>;
using I32x4 = hn::Vec128<int32_t>;
using F32x4 = hn::Vec128<float>;

// Highway's tags for these types, and for the partial vectors that widen into them.
inline constexpr hn::Full128<uint8_t> kU8x16;
inline constexpr hn::Full64<uint8_t> kU8x8;
inline constexpr hn::Full32<uint8_t> kU8x4;
inline constexpr hn::Full128<uint16_t> kU16x8;
inline constexpr hn::Full64<uint16_t> kU16x4;
inline constexpr hn::Full128<int16_t> kI16x8;
inline constexpr hn::Full64<int16_t> kI16x4;
inline constexpr hn::Full128<uint32_t> kU32x4;
inline constexpr hn::Full128<int32_t> kI32x4;
inline constexpr hn::Full128<float> kF32x4;

// The lower or upper half of the lanes, at twice their width.
HWY_INLINE U16x8 WidenLow(U8x16 v) { return hn::ZipLower(kU16x8, v, hn::Zero(kU8x16)); }
HWY_INLINE U16x8 WidenHigh(U8x16 v) { return hn::ZipUpper(kU16x8, v, hn::Zero(kU8x16)); }
HWY_INLINE U32x4 WidenLow(U16x8 v) { return hn::ZipLower(kU32x4, v, hn::Zero(kU16x8)); }
HWY_INLINE U32x4 WidenHigh(U16x8 v) { return hn::ZipUpper(kU32x4, v, hn::Zero(kU16x8)); }

// Eight bytes as 16-bit lanes.
HWY_INLINE U16x8 LoadWidened(const uint8_t* bytes) {
  return hn::PromoteTo(kU16x8, hn::LoadU(kU8x8, bytes));
}

// Bytes 0, 2, 4, ... and bytes 1, 3, 5, ... as 16-bit lanes.
HWY_INLINE U16x8 EvenBytes(U8x16 v) {
  return hn::And(hn::BitCast(kU16x8, v), hn::Set(kU16x8, 0xFF));
}
HWY_INLINE U16x8 OddBytes(U8x16 v) { return hn::ShiftRight<8>(hn::BitCast(kU16x8, v)); }

// The lanes of `low`, then those of `high`, at half their width. Their upper bits are dropped.
HWY_INLINE U8x16 Narrow(U16x8 low, U16x8 high) {
  return hn::ConcatEven(kU8x16, hn::BitCast(kU8x16, high), hn::BitCast(kU8x16, low));
}
HWY_INLINE U16x8 Narrow(U32x4 low, U32x4 high) {
  return hn::ConcatEven(kU16x8, hn::BitCast(kU16x8, high), hn::BitCast(kU16x8, low));
}

// Eight lanes below 32768 as bytes, saturated to 255.
HWY_INLINE void StoreNarrowed(U16x8 v, uint8_t* bytes) {
  hn::StoreU(hn::DemoteTo(kU8x8, hn::BitCast(kI16x8, v)), kU8x8, bytes);
}

// Each lane becomes the sum of itself and the lanes before it, modulo 2^16.
HWY_INLINE U16x8 RunningSums(U16x8 v) {
  v = hn::Add(v, hn::ShiftLeftLanes<1>(kU16x8, v));
  v = hn::Add(v, hn::ShiftLeftLanes<2>(kU16x8, v));
  return hn::Add(v, hn::ShiftLeftLanes<4>(kU16x8, v));
}

// Lanes below 2^31 as floats.
HWY_INLINE F32x4 ToFloats(U32x4 v) { return hn::ConvertTo(kF32x4, hn::BitCast(kI32x4, v)); }

// v > limit, for a limit that is neither negative nor not-a-number; not-a-number exceeds nothing.
// Floats that are not negative order as their bits do, and not-a-number lies above infinity. The
// bits are compared because for the phone the compiler turns a comparison of float vectors into
// one of scalars for each lane.
HWY_INLINE hn::Mask128<float> Exceeds(F32x4 v, F32x4 limit) {
  const I32x4 bits = hn::BitCast(kI32x4, v);
  const auto ordered = hn::Lt(bits, hn::Set(kI32x4, 0x7F800001));
  return hn::RebindMask(kF32x4, hn::And(hn::Gt(bits, hn::BitCast(kI32x4, limit)), ordered));
}

// v / 2^kBits, with halves rounded up. The lanes must have room for the added half.
template <int kBits, typename Vector>
HWY_INLINE Vector RoundingShiftRight(Vector v) {
  return hn::ShiftRight<kBits>(hn::Add(v, hn::Set(hn::DFromV<Vector>(), 1 << (kBits - 1))));
}

// |a - b| of unsigned 8-bit or 16-bit lanes.
template <typename Vector>
HWY_INLINE Vector AbsoluteDifference(Vector a, Vector b) {
  return hn::Or(hn::SaturatedSub(a, b), hn::SaturatedSub(b, a));
}

}  // namespace luvolens
