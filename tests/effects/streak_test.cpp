#include <climits>

#include "cpu_effects.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

constexpr Size kSize = {65, 49};

OwnedGlimora Directional(const GlimoraDirectionalBlurParam& param) {
  return HandleFor(GLIMORA_EFFECT_DIRECTIONAL_BLUR, param);
}
OwnedGlimora Rotational(const GlimoraSpinParam& param) {
  return HandleFor(GLIMORA_EFFECT_ROTATIONAL_BLUR, param);
}

TestImage Render(const OwnedGlimora& handle, const ImageDesc& source, const ImageDesc& mask) {
  TestImage result(SizeOf(source), source.format, 3);
  EXPECT_EQ(GLIMORA_Process(handle.get(), &source, &mask, &result), kOk);
  return result;
}

int PlainLuma(const ImageDesc& image, Point point) {
  if (IsTwoPlaneYuv(image.format)) return LumaOf(image)(point.x, point.y);
  const Colour colour = ColoursOf(image)(point.x, point.y);
  const int red = image.format == FMT_BGR24 ? 2 : 0;
  return (4899 * colour[red] + 9617 * colour[1] + 1868 * colour[2 - red] + 8192) >> 14;
}

// Under a mask that is set from column `left` on.
TestImage PlainLineMaximum(const ImageDesc& source, int left, float degrees, int length) {
  const float cosine = std::cos(degrees * 0.017453292f);
  const float sine = std::sin(degrees * 0.017453292f);
  TestImage result = Duplicate(source);
  for (int y = 0; y < source.height; ++y) {
    for (int x = left; x < source.width; ++x) {
      Point best = {x, y};
      for (int j = 2; j < 2 * length + 2; ++j) {
        const int i = j % 2 == 0 ? j / 2 : -(j / 2);
        const Point at = {static_cast<int>(x + cosine * i), static_cast<int>(y - sine * i)};
        if (!IsSampled(SizeOf(source), at.x, at.y) || at.x < left) continue;
        if (PlainLuma(source, at) > PlainLuma(source, best)) best = at;
      }
      if (IsPackedRgb(source.format)) {
        ColoursOf(result)(x, y) = ColoursOf(source)(best.x, best.y);
      } else {
        LumaOf(result)(x, y) = PlainLuma(source, best);
        TakeChroma(source, best, result, x, y);
      }
    }
  }
  return result;
}

// The preparation moves its edge from column 10 to 12, and makes column 11 the border.
TestImage RightPart() {
  return ImageFrom(kSize, FMT_GRAY, [](int x, int) { return x < 10 ? 0 : 255; });
}

TEST(Streaks, LinesEqualThePlainRuleWithASoftenedBorder) {
  const struct {
    uint32_t format;
    float angle, normalised;
    int length;
  } cases[] = {{FMT_NV21, 0, 0, 3},
               {FMT_NV12, -30, 150, 24},
               {FMT_BGR24, 370, 10, 5},
               {FMT_PACKED24, 250, 70, 1}};
  const TestImage mask = RightPart();
  const TestImage band = ImageFrom(kSize, FMT_GRAY, [](int x, int) { return x == 11; });
  for (const auto& [format, angle, normalised, length] : cases) {
    const TestImage source = NoiseImage(kSize, format, 1);
    const OwnedGlimora handle = Directional({angle, length});

    // Before a preparation the threshold is -1, so any mask covers everything.
    EXPECT_TRUE(
        ImagesMatch(Render(handle, source, mask), PlainLineMaximum(source, 0, normalised, length)));

    TestImage expected = PlainLineMaximum(source, 12, normalised, length);
    TestImage scratch(kSize, format);
    ASSERT_EQ(handle->effect->SmoothBorderBand(&expected, &scratch, &band, 2), kOk);
    ASSERT_EQ(GLIMORA_SetMask(handle.get(), &source, &mask, 128), kOk);
    EXPECT_TRUE(ImagesMatch(Render(handle, source, mask), expected)) << angle;
  }
}

TEST(Streaks, ASpotBecomesAnArcAboutTheCentre) {
  const TestImage spot = SpotFrame(kSize, {50, 24});
  const TestImage packed(kSize, FMT_BGR24);
  Paint(ColoursOf(packed), [&](int x, int y) { return Colour{0, LumaOf(spot)(x, y), 0}; });

  for (const TestImage* source : {&spot, &packed}) {
    const TestImage result = Render(Rotational({30, 24, 220}), *source, FullMask(kSize));
    for (int y = 0; y < kSize.height; ++y) {
      for (int x = 0; x < kSize.width; ++x) {
        const double offCircle = std::abs(std::hypot(x - 30, y - 24) - 20.5);
        const double degrees = std::abs(std::atan2(y - 24, x - 30)) * 180 / std::numbers::pi;
        const bool onArc = offCircle < 1 && degrees < 38;
        if (onArc || offCircle > 2 || degrees > 48) {
          ASSERT_EQ(PlainLuma(result, {x, y}) > 0, onArc) << x << ", " << y;
        }
      }
    }
  }
}

TEST(Streaks, DegenerateArcsChangeNothingAndComeToAnEnd) {
  const TestImage source = NoiseImage({17, 13}, FMT_NV21);
  const TestImage mask = FullMask(SizeOf(source));
  for (const float angle : {0.0f, 180.0f, NAN}) {
    EXPECT_TRUE(ImagesMatch(Render(Rotational({8, 6, angle}), source, mask), source));
  }
  EXPECT_EQ(LumaOf(Render(Rotational({8, 6, 90}), source, mask))(8, 6), LumaOf(source)(8, 6));

  const TestImage flat(SizeOf(source), FMT_NV21);
  EXPECT_TRUE(ImagesMatch(Render(Rotational({INT_MIN, INT_MAX, 179}), flat, mask), flat));
}

TEST(Streaks, ARefusedFrameLeavesTheDestinationUntouched) {
  const TestImage source = NoiseImage(kSize, FMT_NV21);
  const TestImage mask = FullMask(kSize);
  TestImage small({32, 32}, FMT_NV21);
  TestImage result(kSize, FMT_NV21);
  for (const int length : {0, 25}) {
    EXPECT_EQ(GLIMORA_Process(Directional({0, length}).get(), &source, &mask, &result),
              kBadArgument);
  }
  for (const OwnedGlimora& handle : {Directional({0, 3}), Rotational({9, 9, 9})}) {
    GlimoraEffect& effect = *handle->effect;
    EXPECT_EQ(effect.SetParam(nullptr), kBadArgument);
    EXPECT_EQ(effect.Process(&source, nullptr, &result), kBadArgument);
    EXPECT_EQ(effect.Process(&source, &small, &result), kBadArgument);
    EXPECT_EQ(effect.Process(&source, &mask, &small), kBadArgument);
    EXPECT_EQ(effect.Process(&result, &mask, &result), kBadArgument);
    EXPECT_EQ(effect.Process(&mask, &mask, &result), kUnsupported);

    ASSERT_EQ(effect.SetMask(&small, &mask, 0), kOk);
    EXPECT_EQ(effect.Process(&source, &mask, &result), kBadArgument);
    ASSERT_EQ(effect.SetMask(&source, &mask, 0), kOk);
    const Shortage shortage(Resource::kMemory);
    EXPECT_EQ(effect.Process(&source, &mask, &result), kNoMemory);
  }
  EXPECT_TRUE(IsUnwritten(result));
}

}  // namespace
}  // namespace luvolens::test
