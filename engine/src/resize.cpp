#include "engine/src/resize.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/arithmetic.h"
#include "common/simd.h"

namespace luvolens {
namespace {

constexpr int kWeightBits = 7;
constexpr int kFullWeight = 1 << kWeightBits;
constexpr int kGatherValues = 8;
constexpr int kGatherBytes = 16;

// Pixel centres are aligned; positions beyond the outermost centres repeat the edge.
void FillTaps(int sourceLength, int destinationLength, ResizeTap* taps) {
  const float scale = static_cast<float>(sourceLength) / destinationLength;
  for (int i = 0; i < destinationLength; ++i) {
    const float position = (i + 0.5f) * scale - 0.5f;
    const int index = TruncateToInt(position);
    const float fraction = position - index;
    if (index >= sourceLength - 1) {
      taps[i] = {sourceLength - 1, 0};
    } else if (fraction < 0) {
      taps[i] = {0, 0};
    } else {
      taps[i] = {index, TruncateToInt(fraction * kFullWeight + 0.5f)};
    }
  }
}

// The byte offsets, in a source row, of the two samples behind one value of a destination row.
struct SamplePair {
  int first;
  int second;
  int weight;
};

SamplePair SamplesOf(const ResizeTable& table, int value) {
  const ResizeTap tap = table.columns[value / table.channels];
  const int first = tap.index * table.channels + value % table.channels;
  return {first, tap.weight > 0 ? first + table.channels : first, tap.weight};
}

// False when the samples do not fit one load that stays inside the row.
bool PlanGather(const ResizeTable& table, int firstValue, ResizeGather& gather) {
  const int lastOffset = table.sourceSize.width * table.channels - kGatherBytes;
  gather.offset = std::min(SamplesOf(table, firstValue).first, lastOffset);
  if (gather.offset < 0) return false;

  for (int lane = 0; lane < kGatherValues; ++lane) {
    const SamplePair samples = SamplesOf(table, firstValue + lane);
    if (samples.second - gather.offset >= kGatherBytes) return false;
    gather.shuffle[2 * lane] = samples.first - gather.offset;
    gather.shuffle[2 * lane + 1] = samples.second - gather.offset;
    gather.weights[lane] = samples.weight;
  }
  return true;
}

// Eight values at 128 times the sample scale, from the pairs of their two samples and the weights
// of the second ones.
HWY_INLINE U16x8 Interpolated(U8x16 pairs, U16x8 weights) {
  const U16x8 first = EvenBytes(pairs);
  const U16x8 rise = hn::Mul(hn::Sub(OddBytes(pairs), first), weights);  // May wrap; the sum not.
  return hn::Add(hn::ShiftLeft<kWeightBits>(first), rise);
}

// Writes `count` values at 128 times the sample scale.
void InterpolateRow(const uint8_t* source, const ResizeTable& table, uint16_t* values, int count) {
  int x = 0;
  for (const ResizeGather& gather : table.gathers.span().first(table.gatherCount)) {
    const U8x16 pairs = hn::TableLookupBytes(hn::LoadU(kU8x16, source + gather.offset),
                                             hn::LoadU(kU8x16, gather.shuffle.data()));
    hn::StoreU(Interpolated(pairs, hn::LoadU(kU16x8, gather.weights.data())), kU16x8, values + x);
    x += kGatherValues;
  }
  // The samples of the rest lie too far apart for one load, and are picked one by one.
  for (; x < count; x += kGatherValues) {
    const int lanes = std::min(kGatherValues, count - x);
    std::array<uint8_t, kGatherBytes> pairs = {};
    std::array<uint16_t, kGatherValues> weights = {};
    for (int lane = 0; lane < lanes; ++lane) {
      const auto [first, second, weight] = SamplesOf(table, x + lane);
      pairs[2 * lane] = source[first];
      pairs[2 * lane + 1] = source[second];
      weights[lane] = weight;
    }
    std::array<uint16_t, kGatherValues> group;
    hn::StoreU(Interpolated(hn::LoadU(kU8x16, pairs.data()), hn::LoadU(kU16x8, weights.data())),
               kU16x8, group.data());
    std::copy_n(group.data(), lanes, values + x);
  }
}

void BlendRows(const uint16_t* upper, const uint16_t* lower, int weight, uint8_t* out, int count) {
  // To stay in 16 bits, step from the nearer row: its weight, -64..63, fits a signed Q16 factor.
  // The bits that the high product drops are too small to reach the final rounding.
  const bool fromLower = weight >= kFullWeight / 2;
  const I16x8 factor =
      hn::Set(kI16x8, (fromLower ? weight - kFullWeight : weight) * (1 << (16 - kWeightBits)));
  const auto blendAt = [=](const uint16_t* up, const uint16_t* low) {
    const U16x8 rise = hn::Sub(hn::LoadU(kU16x8, low), hn::LoadU(kU16x8, up));
    const U16x8 step = hn::BitCast(kU16x8, hn::MulHigh(hn::BitCast(kI16x8, rise), factor));
    return RoundingShiftRight<kWeightBits>(hn::Add(hn::LoadU(kU16x8, fromLower ? low : up), step));
  };
  ForEachGroup<16>(
      count,
      [=](const uint16_t* up, const uint16_t* low, uint8_t* blend) {
        hn::StoreU(Narrow(blendAt(up, low), blendAt(up + 8, low + 8)), kU8x16, blend);
      },
      upper, lower, out);
}

void ResizePlane_Rows(ConstPlane<uint8_t> source, Plane<uint8_t> destination, Stripe stripe,
                      ResizeTable& table) {
  // Even source rows go to one intermediate and odd ones to the other, so that two neighbours are
  // always there together and none is interpolated twice.
  const int count = table.destinationSize.width * table.channels;
  std::array<int, 2> heldRows = {-1, -1};
  const auto intermediate = [&](int y) {
    uint16_t* values = &table.intermediates[(2 * stripe.index + y % 2) * count];
    if (std::exchange(heldRows[y % 2], y) != y) InterpolateRow(source.Row(y), table, values, count);
    return values;
  };

  for (int y = stripe.rows.begin; y < stripe.rows.end; ++y) {
    const ResizeTap tap = table.rows[y];
    const uint16_t* upper = intermediate(tap.index);
    const uint16_t* lower = tap.weight > 0 ? intermediate(tap.index + 1) : upper;
    BlendRows(upper, lower, tap.weight, destination.Row(y), count);
  }
}

}  // namespace

Status Engine_BuildResizeTable(Size sourceSize, int channels, Size destinationSize, int stripes,
                               ResizeTable& table) {
  const int64_t values = int64_t{destinationSize.width} * channels;
  table.channels = 0;
  if (!table.columns.Reserve(destinationSize.width) ||
      !table.rows.Reserve(destinationSize.height) ||
      !table.gathers.Reserve(values / kGatherValues) ||
      !table.intermediates.Reserve(2 * stripes * values)) {
    return kNoMemory;
  }

  table.sourceSize = sourceSize;
  table.destinationSize = destinationSize;
  table.channels = channels;
  table.stripes = stripes;
  FillTaps(sourceSize.width, destinationSize.width, table.columns.data());
  FillTaps(sourceSize.height, destinationSize.height, table.rows.data());

  int& planned = table.gatherCount;
  for (planned = 0; planned < values / kGatherValues; ++planned) {
    if (!PlanGather(table, planned * kGatherValues, table.gathers[planned])) break;
  }
  return kOk;
}

void Engine_ResizePlane(ThreadPool* pool, ConstPlane<uint8_t> source, Plane<uint8_t> destination,
                        ResizeTable& table) {
  if (source.size() == destination.size()) {
    CopyPlane(source, destination);
  } else if (InRange(table.channels, 1, 2)) {
    RunStripes(pool, {.rows = destination.height(), .count = table.stripes},
               [&](Stripe stripe) { ResizePlane_Rows(source, destination, stripe, table); });
  }
}

}  // namespace luvolens
