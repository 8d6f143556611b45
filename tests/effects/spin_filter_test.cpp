/*
 * Runs the spin filter's OpenCL kernel on noise and compares the frames with PlainSpin, a model on
 * the CPU that averages samples along an arc through each pixel. Further tests cover unusual
 * angles, extreme coordinates and the step between samples, which is read from the effect without
 * running a kernel.
 */
#include <climits>
#include <numbers>

#include "effects/src/spin_filter_effect.h"
#include "plain_rules.h"

namespace luvolens::test {
namespace {

// For frames below 2000 pixels and angles below 180 degrees.
TestImage PlainSpin(const ImageDesc& source, const GlimoraSpinParam& param, const Faces& faces) {
  const auto outer = static_cast<float>(param.angle * (std::numbers::pi / 180));
  const float inner = faces.size() >= 2 ? outer : outer / 4;
  // This is integer arithmetic: 48 x 32 gives 32 / 2 * 3 / 4 = 12, and so a core of 9.6.
  const float disc = std::min(source.width, source.height) / 2 * 3 / 4;
  const float core = 0.8f * disc;

  TestImage result = CopyOf(source);
  for (int y = 0; y < source.height; ++y) {
    // An odd last column keeps the source's pixels from the copy.
    for (int x = 0; x < source.width / 2 * 2; ++x) {
      float dx = x - param.cx;
      float dy = y - param.cy;
      const float r = std::sqrt(dx * dx + dy * dy);
      float angle = r < core ? inner : (outer * (r - core) + inner * (disc - r)) / (disc - core);
      // In a 2 x 2 frame disc and core are both 0 and the blend above is 0 / 0, but r >= disc then
      // replaces it by outer.
      angle = (r >= disc ? outer : angle) * PlainBlurRatio(faces, x, y);
      const float length = r * angle;
      const int step = length >= 30 ? 4 : 2;

      PixelMean mean(source);
      mean.Add(x, y);
      // A length below 1.5 rounds to less than the smallest step, so only the pixel itself counts
      // and nothing is divided by a length of 0.
      for (int k = step; k <= static_cast<int>(length + 0.5f); k += step) {
        const float cosine = std::cos(angle / length * step);
        const float sine = std::sin(angle / length * step);
        // std::exchange hands back the old dx, so both new coordinates come from the old pair.
        dy = dy * cosine + std::exchange(dx, dx * cosine - dy * sine) * sine;
        const float aheadX = dx + param.cx;
        const float aheadY = dy + param.cy;
        mean.Add(static_cast<int>(aheadX), static_cast<int>(aheadY));
        // The sample behind is the one ahead mirrored at the pixel, not a point of the arc: with x
        // = 10, 12.5 ahead gives 7.5 behind.
        mean.Add(static_cast<int>(x - (aheadX - x)), static_cast<int>(y - (aheadY - y)));
      }
      mean.WriteTo(result, x, y);
    }
  }
  return result;
}

using SpinFilterKernel = ClEffectTest<GLIMORA_EFFECT_SPIN_FILTER>;

TEST_F(SpinFilterKernel, EqualsThePlainRule) {
  const struct {
    Size size;
    int padding;
    GlimoraSpinParam param;
    Faces faces;
  } cases[] = {
      {{48, 32}, 0, {24, 16, 40}, {}},
      {{47, 33}, 0, {-1, -1, 50}, {}},
      {{46, 31}, 3, {40, 9, 25}, SomeFaces(1, 2)},
      {{48, 32}, 5, {20, 15, 30}, SomeFaces(2, 1)},
      {{48, 32}, 0, {20, 15, 30}, SomeFaces(3, 3)},
      {{49, 32}, 1, {25, 60, 20}, SomeFaces(5, 4)},
      {{12, 9}, 0, {90, -70, 179}, {}},  // The arcs are far longer than the frame.
      {{2, 2}, 0, {5, 0, 90}, {}},
  };
  for (const auto& [size, padding, param, faces] : cases) {
    const TestImage source = NoiseImage(size, FMT_NV21, padding);
    EXPECT_TRUE(FramesAgree(Render(source, param, faces), PlainSpin(source, param, faces)))
        << size << " with " << faces.size() << " faces";
  }
}

TEST_F(SpinFilterKernel, AnglesCountModuloAHalfTurn) {
  const TestImage source = NoiseImage({16, 12}, FMT_NV12);
  EXPECT_TRUE(ImagesMatch(Render(source, GlimoraSpinParam{3, 3, -150}),
                          Render(source, GlimoraSpinParam{3, 3, 30})));
  // 540 is three half turns and leaves 0. The values that are not finite, or are huge, must leave
  // the frame as it was too.
  for (const float angle : {0.0f, 540.0f, NAN, INFINITY, -1e30f}) {
    EXPECT_TRUE(ImagesMatch(Render(source, GlimoraSpinParam{3, 3, angle}), source)) << angle;
  }
}

TEST_F(SpinFilterKernel, ExtremeCentresAndFacesLeaveAFlatFrameFlat) {
  const Faces faces = {{1, INT_MIN, INT_MIN, INT_MIN + 9, INT_MIN + 9},
                       {1, INT_MAX, INT_MAX, INT_MAX - 9, INT_MAX - 9}};
  for (const Size size : {Size{9, 7}, Size{1, 5}, Size{6, 1}}) {
    // The mean of equal bytes is that byte, whichever pixels the samples hit.
    const TestImage flat(size, FMT_NV21);
    EXPECT_TRUE(ImagesMatch(Render(flat, GlimoraSpinParam{INT_MIN, INT_MAX, 179}, faces), flat));
  }
}

TEST(SpinFilterArguments, TheStepGrowsWithTheFrame) {
  constexpr int kSteps[] = {2, 4, 6};
  GlimoraSpinFilterEffect effect;
  for (const auto& [frame, sizeClass] : kSizeClasses) {
    EXPECT_EQ(effect.KernelArguments(frame).step, kSteps[sizeClass]) << frame;
  }
}

}  // namespace
}  // namespace luvolens::test
