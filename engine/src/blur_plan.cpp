#include "engine/src/blur_plan.h"

#include <array>
#include <cmath>

#include "common/arithmetic.h"
#include "common/simd.h"

namespace luvolens {
namespace {

constexpr int kFocusRadius = 2;
constexpr int kFocusSamples = (2 * kFocusRadius + 1) * (2 * kFocusRadius + 1);

// The fraction bits of the near side's slope, of the far side's, and of the far side's cap.
constexpr int kNearBits = 7;
constexpr int kFarBits = 5;
constexpr int kCapBits = 4;

// The weight of the blurred image where the blur is full, at blur level 0 and at the highest.
constexpr int kLeastGain = 64;
constexpr int kGreatestGain = 255;

// Spreads, in search steps, at which the kernels have their least, nominal and greatest strength.
constexpr int kStrengthFloor = 2;
constexpr int kStrengthSpan = 9;
constexpr int kStrengthCeiling = 3 * kStrengthSpan;

// At nominal strength, in pixels of the quarter-size planes.
constexpr double kLumaSigma = 1.7;
constexpr double kChromaSigma = 1.1;

// How amounts grow to either side of the focus. Bytes, so that their products fit 16 bits.
struct AmountRule {
  uint8_t focus;
  uint8_t nearSlope;
  uint8_t farSlope;
  uint8_t farLimit;
};

// Whole groups of 16 round their amounts to the nearest, and the fewer than 16 pixels after them
// are cut. Both belong to the map's definition, on which the refocused frame depends to the byte.
void BuildAmountRow(const uint8_t* depth, uint8_t* amounts, int count, AmountRule rule) {
  const auto amountsIn = [=](bool rounded) {
    const U16x8 nearHalf = hn::Set(kU16x8, rounded ? 1 << (kNearBits - 1) : 0);
    const U16x8 farHalf = hn::Set(kU16x8, rounded ? 1 << (kFarBits - 1) : 0);
    // One of the two distances is 0.
    const auto amountsOf = [=](U16x8 nearer, U16x8 farther) {
      const U16x8 before = hn::ShiftRight<kNearBits>(
          hn::Add(hn::Mul(nearer, hn::Set(kU16x8, rule.nearSlope)), nearHalf));
      const U16x8 behind = hn::ShiftRight<kFarBits>(
          hn::Add(hn::Mul(farther, hn::Set(kU16x8, rule.farSlope)), farHalf));
      return hn::Add(hn::Min(before, hn::Set(kU16x8, 255)),
                     hn::Min(behind, hn::Set(kU16x8, rule.farLimit)));
    };
    return [=](const uint8_t* levelBytes, uint8_t* amountBytes) {
      const U8x16 levels = hn::LoadU(kU8x16, levelBytes);
      const U8x16 focus = hn::Set(kU8x16, rule.focus);
      const U8x16 nearer = hn::SaturatedSub(levels, focus);
      const U8x16 farther = hn::SaturatedSub(focus, levels);
      hn::StoreU(Narrow(amountsOf(WidenLow(nearer), WidenLow(farther)),
                        amountsOf(WidenHigh(nearer), WidenHigh(farther))),
                 kU8x16, amountBytes);
    };
  };

  const int whole = RoundDownToMultiple(count, 16);
  ForEachGroup<16>(whole, amountsIn(true), depth, amounts);
  ForEachGroup<16>(count - whole, amountsIn(false), depth + whole, amounts + whole);
}

}  // namespace

int Engine_SampleFocusDepth(ConstPlane<uint8_t> depth, Point focus, float scale) {
  const Point centre = {TruncateToInt(focus.x / scale + 0.5), TruncateToInt(focus.y / scale + 0.5)};
  std::array<uint8_t, kFocusSamples> samples;
  int count = 0;
  for (int y = centre.y - kFocusRadius; y <= centre.y + kFocusRadius; ++y) {
    for (int x = centre.x - kFocusRadius; x <= centre.x + kFocusRadius; ++x) {
      if (depth.size().Contains({x, y})) samples[count++] = depth(x, y);
    }
  }
  if (count == 0) return 0;

  std::sort(samples.begin(), samples.begin() + count);
  return RoundingShiftRight(samples[(count - 1) / 2] + samples[count / 2], 1);
}

BlurRange PlanBlurRange(int focusDisparity, LevelRange scene, int minRange,
                        const BlurSettings& settings) {
  if (scene.span() <= 0) return {};

  const auto widened = [&](int range) { return std::max(range, minRange * range / scene.span()); };
  const int focus = std::clamp(focusDisparity, scene.low, scene.high);
  const int farRange = ((focus - scene.low) * SaturateToByte(settings.farSlope)) >> kFarBits;
  return {focus, widened(scene.high - focus), widened(farRange)};
}

void Engine_BuildBlurAmountMap(ConstPlane<uint8_t> depth, Plane<uint8_t> map,
                               const BlurRange& range, const BlurSettings& settings) {
  // A near side that is shallower than the far side is stretched to match it.
  const int nearRange = std::max(range.nearRange, 1);
  const AmountRule rule = {
      .focus = SaturateToByte(range.focus),
      .nearSlope = SaturateToByte((std::max(range.farRange, nearRange) << kNearBits) / nearRange),
      .farSlope = SaturateToByte(settings.farSlope),
      .farLimit = SaturateToByte((range.widest() * settings.farCap) >> kCapBits)};
  for (int y = 0; y < depth.height(); ++y) {
    BuildAmountRow(depth.Row(y), map.Row(y), depth.width(), rule);
  }
}

ByteTable BuildBlurTable(int range, int blurLevel, const BlurSettings& settings) {
  const int gain = blurLevel * (kGreatestGain - kLeastGain) / kMaxBlurLevel + kLeastGain;
  const int rampBegin = std::min(TruncateToInt(settings.sharpFraction * range), 254);
  const int rampEnd = std::min(range - TruncateToInt(settings.topFraction * range), 256);
  const auto rampAt = [=](int amount) {
    return amount < rampEnd ? (amount - rampBegin) * gain / (rampEnd - rampBegin) : gain;
  };

  // Up to the ramp, a shallow line leads to its first step.
  const int firstStep = rampBegin + 1;
  ByteTable table;
  for (int amount = 0; amount < 256; ++amount) {
    const int weight = amount < firstStep ? amount * rampAt(firstStep) / firstStep : rampAt(amount);
    table[amount] = settings.toneCurve[weight];
  }
  return table;
}

BlurKernels BuildBlurKernels(int spreadLevels, const BlurSettings& settings) {
  const int steps = std::clamp(spreadLevels, kStrengthFloor, kStrengthCeiling) - kStrengthFloor;
  const int percent = steps * (100 - settings.minStrength) / (kStrengthSpan - kStrengthFloor) +
                      settings.minStrength;
  const float strength = percent * 0.01f;
  const float factor = std::sqrt(strength * std::sqrt(strength));  // To the power of 3/4.

  BlurKernels kernels;
  Engine_BuildGaussKernel(kernels.kernel9, static_cast<float>(factor * kLumaSigma));
  Engine_BuildGaussKernel(kernels.kernel5, static_cast<float>(factor * kChromaSigma));
  return kernels;
}

}  // namespace luvolens
