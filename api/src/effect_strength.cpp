#include "api/src/effect_strength.h"

#include <algorithm>
#include <array>

#include "common/arithmetic.h"

namespace luvolens {
namespace {

constexpr int32_t kLinearEnd = 70;

// The upper ends of the intensity's bands. Steps are counted from the band that ends at kLinearEnd.
constexpr std::array<int32_t, 11> kIntensityBands = {0, 14, 28, 42, 56, 70, 85, 100, 115, 125, 130};
constexpr int kLastLinearBand = 5;
constexpr double kStepCount = 5.0;

constexpr double kSpinAtFullScale = 1.89;  // What the linear rule would give at 100.
constexpr float kSpinAtLinearEnd = 1.323f;
constexpr double kSpinOfAllSteps = 0.56889;

constexpr double kZoomPerLevel = 1.0976;
constexpr double kZoomAtLinearEnd = 76.832;
constexpr int kLevelsOfAllSteps = 60;
constexpr double kZoomPerSteppedLevel = 0.55;

struct BlurBand {
  int32_t hostEnd;
  int32_t engineLevel;
};

constexpr float kBlurPerLevel = 0.77f;
constexpr std::array<BlurBand, 5> kBlurBands = {
    {{88, 63}, {100, 73}, {115, 82}, {125, 91}, {130, 100}}};

// Beyond the last band the search falls back to the first, five steps down.
int StepOf(int32_t intensity) {
  const auto* band = std::lower_bound(kIntensityBands.begin(), kIntensityBands.end(), intensity);
  if (band == kIntensityBands.end()) band = kIntensityBands.begin();
  return static_cast<int>(band - kIntensityBands.begin()) - kLastLinearBand;
}

}  // namespace

EffectStrengths StrengthsForIntensity(int32_t intensity) {
  if (intensity <= kLinearEnd) {
    return {static_cast<float>(intensity / 100.0f * kSpinAtFullScale),
            TruncateToInt(intensity * kZoomPerLevel)};
  }
  const int step = StepOf(intensity);
  const double steppedLevels = kLevelsOfAllSteps * step / kStepCount;
  return {static_cast<float>(step * kSpinOfAllSteps / kStepCount + kSpinAtLinearEnd),
          TruncateToInt(kZoomAtLinearEnd + kZoomPerSteppedLevel * steppedLevels)};
}

int32_t EngineBlurLevel(int32_t hostLevel) {
  for (const BlurBand& band : kBlurBands) {
    if (InRange(hostLevel, kLinearEnd + 1, band.hostEnd)) return band.engineLevel;
  }
  return TruncateToInt(hostLevel * kBlurPerLevel);
}

}  // namespace luvolens
