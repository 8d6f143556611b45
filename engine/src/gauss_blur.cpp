#include "engine/src/gauss_blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <utility>

#include "common/arithmetic.h"
#include "common/simd.h"
#include "common/stripes.h"

namespace luvolens {
namespace {

constexpr int kTapBits = 8;
constexpr int kTapTotal = 1 << kTapBits;
constexpr int kMaxTapCorrection = 3;

// Gives what rounding lost to the three middle taps, or takes what it gained, keeping the symmetry.
void CorrectTotal(std::span<uint8_t> kernel) {
  const int missing = kTapTotal - std::accumulate(kernel.begin(), kernel.end(), 0);
  if (kernel.size() < 3 || std::abs(missing) > kMaxTapCorrection) return;

  const size_t centre = kernel.size() / 2;
  kernel[centre - 1] += missing / 2;
  kernel[centre] = SaturateToByte(kernel[centre] + missing % 2);
  kernel[centre + 1] += missing / 2;
}

// What sets the two filters apart. SampleBeside gives the byte of a row of `count` that stands in
// for the one `distance` pixels from byte `x`.
struct LumaFilter {
  static constexpr int kRadius = 4;
  static constexpr int kChannels = 1;
  static int SampleBeside(int x, int distance, int count) {
    return InRange(x + distance, 0, count - 1) ? x + distance : x;
  }
};

struct ChromaFilter {
  static constexpr int kRadius = 2;
  static constexpr int kChannels = kPairChannels;
  static int SampleBeside(int x, int distance, int count) {
    const int component = x % kChannels;
    return std::clamp(x + distance * kChannels, component, count - kChannels + component);
  }
};

// The taps by their distance from the centre.
template <int kRadius>
class Taps {
 public:
  explicit Taps(const std::array<uint8_t, 2 * kRadius + 1>& kernel) {
    for (int distance = 0; distance <= kRadius; ++distance) {
      scalars_[distance] = kernel[kRadius + distance];
      vectors_[distance] = hn::Set(kU16x8, kernel[kRadius + distance]);
    }
  }

  // The weighted sum of valueAt(-kRadius) to valueAt(kRadius), for one value and for eight.
  template <typename ValueAt>
  HWY_INLINE int Sum(ValueAt valueAt) const {
    int sum = scalars_[0] * valueAt(0);
    for (int i = 1; i <= kRadius; ++i) sum += scalars_[i] * (valueAt(-i) + valueAt(i));
    return sum;
  }
  template <typename ValuesAt>
  HWY_INLINE U16x8 Sums(ValuesAt valuesAt) const {
    U16x8 sums = hn::Mul(vectors_[0], valuesAt(0));
    for (int i = 1; i <= kRadius; ++i) {
      sums = hn::Add(sums, hn::Mul(vectors_[i], hn::Add(valuesAt(-i), valuesAt(i))));
    }
    return sums;
  }

 private:
  std::array<int, kRadius + 1> scalars_;
  std::array<U16x8, kRadius + 1> vectors_;
};

// Writes `count` values at 256 times the sample scale.
template <typename Filter>
void FilterAcross(const uint8_t* row, const Taps<Filter::kRadius>& taps, uint16_t* values,
                  int count) {
  constexpr int kRadius = Filter::kRadius;
  constexpr int kMargin = kRadius * Filter::kChannels;
  // Near the ends, SampleBeside picks each value's samples, one value at a time.
  const auto filterNearEnd = [&](int begin, int end) {
    for (int x = begin; x < end; ++x) {
      values[x] = taps.Sum([=](int i) { return row[Filter::SampleBeside(x, i, count)]; });
    }
  };

  filterNearEnd(0, std::min(kMargin, count));
  ForEachGroupOverlapping<8>(
      count - 2 * kMargin,
      [&](uint16_t* sums, const uint8_t* samples) {
        const auto samplesAt = [=](int i) { return LoadWidened(samples + i * Filter::kChannels); };
        hn::StoreU(taps.Sums(samplesAt), kU16x8, sums);
      },
      values + kMargin, Reaching<kMargin, kMargin>(row + kMargin));
  filterNearEnd(std::max(count - kMargin, kMargin), count);
}

// Runs a group loop over `out` and the window's rows, of which `rows` points at the middle one.
template <int kRadius, typename Group, int... kRow>
HWY_INLINE void ForEachGroupOfWindow(int count, const Group& group, uint8_t* out,
                                     const uint16_t* const* rows,
                                     std::integer_sequence<int, kRow...> /*rowIndices*/) {
  ForEachGroupOverlapping<8>(count, group, out, rows[kRow - kRadius]...);
}

// `rows` points at the middle one of the window's rows.
template <int kRadius>
void FilterDown(const uint16_t* const* rows, const Taps<kRadius>& taps, uint8_t* out, int count) {
  // To stay in 16 bits, the values' high and low bytes are summed apart. The bits that the low sum
  // then drops are too small to reach the final rounding.
  const auto filterGroup = [&](uint8_t* results, auto... windowRows) {
    const std::array<const uint16_t*, 2 * kRadius + 1> window = {windowRows...};
    const auto bytesAt = [&](int i) {
      return hn::BitCast(kU8x16, hn::LoadU(kU16x8, window[kRadius + i]));
    };
    const U16x8 high = taps.Sums([=](int i) { return OddBytes(bytesAt(i)); });
    const U16x8 low = taps.Sums([=](int i) { return EvenBytes(bytesAt(i)); });
    StoreNarrowed(RoundingShiftRight<kTapBits>(hn::Add(high, hn::ShiftRight<8>(low))), results);
  };
  ForEachGroupOfWindow<kRadius>(count, filterGroup, out, rows,
                                std::make_integer_sequence<int, 2 * kRadius + 1>());
}

// Each source row is filtered across once, into the buffer row that has just left the window.
template <typename Filter, typename Kernel>
void Blur_Rows(ConstPlane<uint8_t> source, Plane<uint8_t> destination, const Kernel& kernel,
               Stripe stripe, Plane<uint16_t> rowBuffer) {
  constexpr int kRadius = Filter::kRadius;
  constexpr int kWindowRows = 2 * kRadius + 1;
  const Taps<kRadius> taps(kernel);
  const int count = RoundDownToMultiple(source.width(), Filter::kChannels);
  std::array<uint16_t*, kWindowRows> window;
  for (int i = 0; i < kWindowRows; ++i) window[i] = rowBuffer.Row(stripe.index * kWindowRows + i);

  for (int y = stripe.rows.begin - 2 * kRadius; y < stripe.rows.end; ++y) {
    std::rotate(window.begin(), window.begin() + 1, window.end());
    const uint8_t* entering = source.Row(std::clamp(y + kRadius, 0, source.height() - 1));
    FilterAcross<Filter>(entering, taps, window.back(), count);
    if (y >= stripe.rows.begin) FilterDown(&window[kRadius], taps, destination.Row(y), count);
  }
}

template <typename Filter, typename Kernel>
void Blur(ThreadPool* pool, ConstPlane<uint8_t> source, Plane<uint8_t> destination,
          const Kernel& kernel, Plane<uint16_t> rowBuffer) {
  RunStripes(pool, {.rows = source.height(), .count = kEngineStripes}, [&](Stripe stripe) {
    Blur_Rows<Filter>(source, destination, kernel, stripe, rowBuffer);
  });
}

}  // namespace

void Engine_BuildGaussKernel(std::span<uint8_t> kernel, float sigma) {
  if (kernel.size() % 2 == 0) return;
  const int centre = static_cast<int>(kernel.size() / 2);
  const auto weightOf = [=](int tap) {
    const int squaredDistance = (tap - centre) * (tap - centre);
    return tap == centre ? 1.0f : std::exp(squaredDistance * (-0.5f / (sigma * sigma)));
  };

  float total = 0;
  for (int tap = 0; tap <= 2 * centre; ++tap) total += weightOf(tap);
  for (int tap = 0; tap <= 2 * centre; ++tap) {
    kernel[tap] = SaturateToByte(TruncateToInt(weightOf(tap) * (1 / total) * kTapTotal + 0.5));
  }
  CorrectTotal(kernel);
}

void Engine_BlurLuma9(ThreadPool* pool, ConstPlane<uint8_t> source, Plane<uint8_t> destination,
                      const Kernel9& kernel, Plane<uint16_t> rowBuffer) {
  Blur<LumaFilter>(pool, source, destination, kernel, rowBuffer);
}

void Engine_BlurChroma5(ThreadPool* pool, ConstPlane<uint8_t> sourcePairs,
                        Plane<uint8_t> destinationPairs, const Kernel5& kernel,
                        Plane<uint16_t> rowBuffer) {
  Blur<ChromaFilter>(pool, sourcePairs, destinationPairs, kernel, rowBuffer);
}

}  // namespace luvolens
