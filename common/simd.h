// Vector code is written once, with Highway, for the 128-bit registers of NEON and SSE4. This
// header names the vector types and adds the fixed-point operations that Highway lacks.
//
// Keep the phone in mind: it has no double vectors, and its vector division and square root are
// estimates. Loads and stores are unaligned, and never reach beyond a row of the host's.
#pragma once

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <type_traits>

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

// The lower or upper half of the lanes, at twice their width. The phone widens either half of a
// register in one instruction, where interleaving with zeros would overwrite both of its operands.
HWY_INLINE U16x8 WidenLow(U8x16 v) { return hn::PromoteTo(kU16x8, hn::LowerHalf(v)); }
HWY_INLINE U16x8 WidenHigh(U8x16 v) { return hn::PromoteTo(kU16x8, hn::UpperHalf(kU8x8, v)); }
HWY_INLINE U32x4 WidenLow(U16x8 v) { return hn::PromoteTo(kU32x4, hn::LowerHalf(v)); }
HWY_INLINE U32x4 WidenHigh(U16x8 v) { return hn::PromoteTo(kU32x4, hn::UpperHalf(kU16x4, v)); }

// Eight bytes as 16-bit lanes.
HWY_INLINE U16x8 LoadWidened(const uint8_t* bytes) {
  return hn::PromoteTo(kU16x8, hn::LoadU(kU8x8, bytes));
}

// Bytes 0, 2, 4, ... and bytes 1, 3, 5, ... as 16-bit lanes.
HWY_INLINE U16x8 EvenBytes(U8x16 v) {
  return hn::And(hn::BitCast(kU16x8, v), hn::Set(kU16x8, 0xFF));
}
HWY_INLINE U16x8 OddBytes(U8x16 v) { return hn::ShiftRight<8>(hn::BitCast(kU16x8, v)); }

// The sums of bytes 0 and 1, 2 and 3, and so on, as 16-bit lanes.
HWY_INLINE U16x8 SumBytePairs(U8x16 v) { return hn::Add(EvenBytes(v), OddBytes(v)); }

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

// Two vectors that are always loaded and stored together. The phone moves them in one instruction
// when their lanes lie in turns; other processors would need shuffles for that, so they keep each
// vector whole. So what a pair's memory holds differs between processors: read it only with
// LoadPair.
template <class Vector>
struct Pair {
  Vector low;
  Vector high;
};

template <class Descriptor>
HWY_INLINE Pair<hn::Vec<Descriptor>> LoadPair(Descriptor d, const hn::TFromD<Descriptor>* values) {
  Pair<hn::Vec<Descriptor>> pair;
#if HWY_TARGET == HWY_NEON
  hn::LoadInterleaved2(d, values, pair.low, pair.high);
#else
  pair.low = hn::LoadU(d, values);
  pair.high = hn::LoadU(d, values + hn::Lanes(d));
#endif
  return pair;
}

template <class Descriptor>
HWY_INLINE void StorePair(Descriptor d, Pair<hn::Vec<Descriptor>> pair,
                          hn::TFromD<Descriptor>* values) {
#if HWY_TARGET == HWY_NEON
  hn::StoreInterleaved2(pair.low, pair.high, d, values);
#else
  hn::StoreU(pair.low, d, values);
  hn::StoreU(pair.high, d, values + hn::Lanes(d));
#endif
}

// |a - b| of unsigned 8-bit or 16-bit lanes.
template <typename Vector>
HWY_INLINE Vector AbsoluteDifference(Vector a, Vector b) {
  return hn::Or(hn::SaturatedSub(a, b), hn::SaturatedSub(b, a));
}

// A row that holds kPerValue elements for each value that a group loop counts, such as the two
// bytes of a pixel pair beside its one map value.
template <int kPerValue, typename T>
struct SpreadRow {
  T* row;
};

template <int kPerValue, typename T>
SpreadRow<kPerValue, T> Spread(T* row) {
  return {row};
}

// A row that is only read, and of which each group also reads the kBefore values before its own
// and the kAfter values after them, as a filter's window does. The row holds those too.
template <int kBefore, int kAfter, typename T>
struct ReachingRow {
  const T* row;
};

template <int kBefore, int kAfter, typename T>
ReachingRow<kBefore, kAfter, T> Reaching(const T* row) {
  return {row};
}

namespace simd_detail {

template <typename Row>
struct GroupRow;

template <typename T>
struct GroupRow<T*> {
  static constexpr int kPerValue = 1;
  static constexpr int kBefore = 0;
  static constexpr int kAfter = 0;
  using Element = T;
  static T* Start(T* row) { return row; }
};

template <int kPer, typename T>
struct GroupRow<SpreadRow<kPer, T>> {
  static constexpr int kPerValue = kPer;
  static constexpr int kBefore = 0;
  static constexpr int kAfter = 0;
  using Element = T;
  static T* Start(SpreadRow<kPer, T> row) { return row.row; }
};

template <int kValuesBefore, int kValuesAfter, typename T>
struct GroupRow<ReachingRow<kValuesBefore, kValuesAfter, T>> {
  static constexpr int kPerValue = 1;
  static constexpr int kBefore = kValuesBefore;
  static constexpr int kAfter = kValuesAfter;
  using Element = const T;
  static const T* Start(ReachingRow<kValuesBefore, kValuesAfter, T> row) { return row.row; }
};

template <typename Row>
using ElementOf = typename GroupRow<Row>::Element;

// The first of the elements that hold value x.
template <typename Row>
auto* ElementsAt(Row row, int x) {
  return GroupRow<Row>::Start(row) + GroupRow<Row>::kPerValue * x;
}

// The values of a group that the row ends within, on the stack, with zeros after the row's end and
// its reach.
template <typename Row, int kGroup>
struct StackGroup {
  static constexpr int kPerValue = GroupRow<Row>::kPerValue;
  static constexpr int kBefore = GroupRow<Row>::kBefore;
  static constexpr int kAfter = GroupRow<Row>::kAfter;
  static constexpr int kSize = kBefore + kPerValue * kGroup + kAfter;
  alignas(16) std::remove_const_t<ElementOf<Row>> values[kSize] = {};

  auto* Group() { return values + kBefore; }
};

// Runs the groups that lie wholly inside the rows, and gives where the next one begins.
template <int kGroup, typename Group, typename... Rows>
HWY_INLINE int ForEachWholeGroup(int count, const Group& group, Rows... rows) {
  int x = 0;
  for (; x <= count - kGroup; x += kGroup) group(ElementsAt(rows, x)...);
  return x;
}

}  // namespace simd_detail

// Calls group(rows + x...) for x = 0, kGroup, 2 kGroup, ... below count, where each call reads
// and writes the kGroup values from x on, and the reach of a ReachingRow. A last group that the
// rows end within is given copies on the stack instead, and only the values before the rows' end
// are copied back to the rows that are not const. Each row holds count values. So a kernel states
// its rule once, for whole vectors, and never touches memory beyond its rows. The copied values
// beyond the end are zero, and what a group writes there is dropped.
template <int kGroup, typename Group, typename... Rows>
HWY_INLINE void ForEachGroup(int count, const Group& group, Rows... rows) {
  const int x = simd_detail::ForEachWholeGroup<kGroup>(count, group, rows...);
  if (x >= count) return;

  const int rest = count - x;
  std::tuple<simd_detail::StackGroup<Rows, kGroup>...> copies;
  const auto each = [&](auto&& step) {
    std::apply([&](auto&... copy) { (step(rows, copy), ...); }, copies);
  };
  each([&](auto row, auto& copy) {
    std::copy_n(simd_detail::ElementsAt(row, x) - copy.kBefore,
                copy.kBefore + copy.kPerValue * rest + copy.kAfter, copy.values);
  });
  std::apply([&](auto&... copy) { group(copy.Group()...); }, copies);
  each([&](auto row, auto& copy) {
    if constexpr (!std::is_const_v<simd_detail::ElementOf<decltype(row)>>) {
      std::copy_n(copy.Group(), copy.kPerValue * rest, simd_detail::ElementsAt(row, x));
    }
  });
}

// ForEachGroup for a group whose results depend on no value that a group writes, as when it reads
// one row and writes another. Where the rows hold a whole group, the last one is moved back to end
// where they end, without copies, and writes some values a second time, as they already were.
template <int kGroup, typename Group, typename... Rows>
HWY_INLINE void ForEachGroupOverlapping(int count, const Group& group, Rows... rows) {
  if (count < kGroup) return ForEachGroup<kGroup>(count, group, rows...);
  const int x = simd_detail::ForEachWholeGroup<kGroup>(count, group, rows...);
  if (x < count) group(simd_detail::ElementsAt(rows, count - kGroup)...);
}

}  // namespace luvolens
