/*
 * Pins how a host's intensity becomes spin and zoom strengths, and its blur level the engine's,
 * with cases on both sides of several steps.
 */
#include "api/src/effect_strength.h"

#include <gtest/gtest.h>

namespace luvolens::test {
namespace {

// Up to 70 the spin grows by 0.0189 per unit, so 70 gives 1.323; beyond 130 it drops to 0.75411.
TEST(EffectStrength, IsLinearThenStepped) {
  const struct {
    int32_t intensity;
    float spin;
    int32_t zoom;
  } cases[] = {
      {-10, -0.189f, -10},  {0, 0, 0},           {70, 1.323f, 76},         {71, 1.436778f, 83},
      {85, 1.436778f, 83},  {86, 1.550556f, 90}, {115, 1.664334f, 96},     {116, 1.778112f, 103},
      {130, 1.89189f, 109}, {131, 0.75411f, 43}, {INT32_MAX, 0.75411f, 43}};
  for (const auto& [intensity, spin, zoom] : cases) {
    EXPECT_FLOAT_EQ(StrengthsForIntensity(intensity).spinStrength, spin) << intensity;
    EXPECT_EQ(StrengthsForIntensity(intensity).zoomStrength, zoom) << intensity;
  }
  // The straight line would leave the range of int32_t here, so the result must stop at its lowest
  // value.
  EXPECT_EQ(StrengthsForIntensity(INT32_MIN).zoomStrength, INT32_MIN);
}

TEST(EffectStrength, BlurLevelIsLinearOutsideItsBands) {
  const std::pair<int32_t, int32_t> cases[] = {{-10, -7},  {70, 53},   {71, 63},  {88, 63},
                                               {89, 73},   {100, 73},  {101, 82}, {116, 91},
                                               {126, 100}, {131, 100}, {200, 154}};
  for (const auto& [host, engine] : cases) EXPECT_EQ(EngineBlurLevel(host), engine) << host;
}

}  // namespace
}  // namespace luvolens::test
