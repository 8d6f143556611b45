/*
 * Checks the directional and the rotational blur, which replace a pixel by the brightest one on a
 * line or an arc through it. The models share PlainMaximum, which keeps the brightest candidate,
 * and differ only in the points they offer to it. ExpectThePlainRuleWithASoftenedBorder runs a
 * handle first without and then with a prepared mask, so it needs a handle that has not seen
 * SetMask yet. The remaining tests look at the shape of an arc, at degenerate parameters and at
 * refused calls.
 */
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
  // The result's padding of 3 gives it another pitch than the sources, which have 1 or none.
  TestImage result(SizeOf(source), source.format, 3);
  EXPECT_EQ(GLIMORA_Process(handle.get(), &source, &mask, &result), GlimoraStatus::kSuccess);
  return result;
}

int PlainLuma(const ImageDesc& image, Point point) {
  if (IsTwoPlaneYuv(image.format)) return LumaOf(image)(point.x, point.y);
  const Colour colour = ColoursOf(image)(point.x, point.y);
  const int red = image.format == FMT_BGR24 ? 2 : 0;
  // The weights add up to 16384 = 1 << 14, so white stays 255, and 8192 rounds to the nearest.
  // Pure blue gives (1868 * 255 + 8192) >> 14 = 29. In `2 - red`, blue is found at the other end
  // of the pixel from red.
  return (4899 * colour[red] + 9617 * colour[1] + 1868 * colour[2 - red] + 8192) >> 14;
}

// Under a mask that is set from column `left` on, each pixel there takes the brightest of itself
// and the points that samples(x, y, consider) considers.
template <typename Samples>
TestImage PlainMaximum(const ImageDesc& source, int left, Samples samples) {
  // Brightness is read from the source throughout, so pixels that are already replaced do not
  // influence later ones.
  TestImage result = Duplicate(source);
  for (int y = 0; y < source.height; ++y) {
    for (int x = left; x < source.width; ++x) {
      Point best = {x, y};
      samples(x, y, [&](Point at) {
        // Only a strictly brighter point wins. Among equals the first one considered stays, so the
        // order in which the samples come decides whose colour is taken.
        if (IsSampled(SizeOf(source), at.x, at.y) && at.x >= left &&
            PlainLuma(source, at) > PlainLuma(source, best)) {
          best = at;
        }
      });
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

TestImage PlainLineMaximum(const ImageDesc& source, int left, float degrees, int length) {
  const float cosine = std::cos(degrees * 0.017453292f);
  const float sine = std::sin(degrees * 0.017453292f);
  return PlainMaximum(source, left, [&](int x, int y, auto consider) {
    // The points alternate between both sides and move outwards: a length of 3 gives i = 1, -1, 2,
    // -2, 3, -3. On a tie the nearer point therefore wins.
    for (int j = 2; j < 2 * length + 2; ++j) {
      const int i = j % 2 == 0 ? j / 2 : -(j / 2);
      // Rows count downwards, so subtracting the sine makes positive angles point up. The casts
      // cut towards zero.
      consider({static_cast<int>(x + cosine * i), static_cast<int>(y - sine * i)});
    }
  });
}

// The arc runs from n pixels of arc before the pixel to n after it, one pixel at a time.
TestImage PlainArcMaximum(const ImageDesc& source, int left, Point centre, float degrees) {
  const float alpha = degrees * 0.017453292f;
  return PlainMaximum(source, left, [&](int x, int y, auto consider) {
    const auto dx = static_cast<float>(x - centre.x), dy = static_cast<float>(y - centre.y);
    const float r = std::sqrt(dx * dx + dy * dy);
    // The centre itself and an angle of 0 have no arc, and the division below would fail for them.
    if (r * alpha == 0) return;
    // Apart from rounding this is 1 / r, the angle that spans one pixel of arc. With r = 20 and 20
    // degrees the arc is 6.98 long, so n = 7 and 15 points are considered.
    const float d = alpha / (r * alpha);
    const int n = static_cast<int>(r * alpha + 0.5);
    float cosine, sine;
    // The two kinds of format compute the starting angle in different precision. The last bits
    // matter, since the casts below may otherwise pick the neighbouring pixel.
    if (IsPackedRgb(source.format)) {
      const double phi = std::atan2(double{dy}, double{dx}) - n * d;
      cosine = static_cast<float>(std::cos(phi));
      sine = static_cast<float>(std::sin(phi));
    } else {
      const float phi = std::atan2(dy, dx) - n * d;
      cosine = std::cos(phi);
      sine = std::sin(phi);
    }
    for (int j = 0; j <= 2 * n; ++j) {
      consider({static_cast<int>(centre.x + r * cosine), static_cast<int>(centre.y + r * sine)});
      // The point is turned on by d with the addition formulas. The new cosine waits in `turned`
      // because the sine still needs the old one.
      const float turned = cosine * std::cos(d) - sine * std::sin(d);
      sine = sine * std::cos(d) + cosine * std::sin(d);
      cosine = turned;
    }
  });
}

// The preparation moves its edge from column 10 to 12, and makes column 11 the border.
TestImage RightPart() {
  return ImageFrom(kSize, FMT_GRAY, [](int x, int) { return x < 10 ? 0 : 255; });
}

// rule(left) is the plain rule under a mask that is set from column `left` on.
template <typename PlainRule>
void ExpectThePlainRuleWithASoftenedBorder(const OwnedGlimora& handle, const ImageDesc& source,
                                           PlainRule rule) {
  const TestImage mask = RightPart();
  const TestImage band = ImageFrom(kSize, FMT_GRAY, [](int x, int) { return x == 11; });

  // Before a preparation the threshold is -1, so any mask covers everything.
  EXPECT_TRUE(ImagesMatch(Render(handle, source, mask), rule(0)));

  TestImage expected = rule(12);
  TestImage scratch(kSize, source.format);
  // The effect's own function softens the expected frame, so the comparison shows where and on
  // what the softening is applied, not whether its arithmetic is right.
  ASSERT_EQ(handle->effect->SmoothBorderBand(&expected, &scratch, &band, 2),
            GlimoraStatus::kSuccess);
  ASSERT_EQ(GLIMORA_SetMask(handle.get(), &source, &mask, 128), GlimoraStatus::kSuccess);
  EXPECT_TRUE(ImagesMatch(Render(handle, source, mask), expected));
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
  // A line runs to both sides of its pixel, so angles count modulo 180: -30 equals 150 and 250
  // equals 70. The length of 24 is half the shorter side, 49 / 2, and
  // ARefusedFrameLeavesTheDestinationUntouched shows that 25 is refused.
  for (const auto& line : cases) {
    SCOPED_TRACE(line.angle);
    const TestImage source = NoiseImage(kSize, line.format, 1);
    ExpectThePlainRuleWithASoftenedBorder(
        Directional({line.angle, line.length}), source,
        [&](int left) { return PlainLineMaximum(source, left, line.normalised, line.length); });
  }
}

TEST(Streaks, ArcsEqualThePlainRuleWithASoftenedBorder) {
  const struct {
    uint32_t format;
    Point centre;
    float angle, normalised;
  } cases[] = {{FMT_NV21, {30, 24}, 20, 20},
               {FMT_NV12, {40, 30}, -30, 150},
               {FMT_BGR24, {20, 10}, 370, 10},
               {FMT_PACKED24, {70, -5}, 200, 20}};
  // Arcs extend equally to both sides as well, and 200 degrees act as 20. The last centre lies
  // outside the frame.
  for (const auto& arc : cases) {
    SCOPED_TRACE(arc.angle);
    const TestImage source = NoiseImage(kSize, arc.format, 1);
    ExpectThePlainRuleWithASoftenedBorder(
        Rotational({arc.centre.x, arc.centre.y, arc.angle}), source,
        [&](int left) { return PlainArcMaximum(source, left, arc.centre, arc.normalised); });
  }
}

TEST(Streaks, ASpotBecomesAnArcAboutTheCentre) {
  const TestImage spot = SpotFrame(kSize, {50, 24});
  const TestImage packed(kSize, FMT_BGR24);
  Paint(ColoursOf(packed), [&](int x, int y) { return Colour{0, LumaOf(spot)(x, y), 0}; });

  for (const TestImage* source : {&spot, &packed}) {
    // 220 degrees act as 40, so the spot, 20 pixels to the right of the centre, spreads by 40
    // degrees up and down.
    const TestImage result = Render(Rotational({30, 24, 220}), *source, FullMask(kSize));
    for (int y = 0; y < kSize.height; ++y) {
      for (int x = 0; x < kSize.width; ++x) {
        const double offCircle = std::abs(std::hypot(x - 30, y - 24) - 20.5);
        const double degrees = std::abs(std::atan2(y - 24, x - 30)) * 180 / std::numbers::pi;
        const bool onArc = offCircle < 1 && degrees < 38;
        // The spot is wider than a point, so the arc's rim is left out: pixels from 38 to 48
        // degrees, or 1 to 2 pixels off the circle, may be either lit or dark.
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
  // The centre has a radius of 0, so even a quarter turn offers it no other point.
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
              GlimoraStatus::kBadInput);
  }
  // One argument at a time is wrong, so each status has a single cause.
  for (const OwnedGlimora& handle : {Directional({0, 3}), Rotational({9, 9, 9})}) {
    GlimoraEffect& effect = *handle->effect;
    EXPECT_EQ(GLIMORA_SetParam(handle.get(), nullptr), GlimoraStatus::kBadInput);
    EXPECT_EQ(effect.Process(&source, nullptr, &result), GlimoraStatus::kBadInput);
    EXPECT_EQ(effect.Process(&source, &small, &result), GlimoraStatus::kBadInput);
    EXPECT_EQ(effect.Process(&source, &mask, &small), GlimoraStatus::kBadInput);
    // The source may not be its own destination.
    EXPECT_EQ(effect.Process(&result, &mask, &result), GlimoraStatus::kBadInput);
    EXPECT_EQ(effect.Process(&mask, &mask, &result), GlimoraStatus::kNotSupported);

    // A mask prepared for a 32 x 32 frame does not serve this one, although the mask given to
    // Process fits.
    ASSERT_EQ(effect.SetMask(&small, &mask, 0), GlimoraStatus::kSuccess);
    EXPECT_EQ(effect.Process(&source, &mask, &result), GlimoraStatus::kBadInput);
    ASSERT_EQ(effect.SetMask(&source, &mask, 0), GlimoraStatus::kSuccess);
    // The shortage begins only after a fitting preparation, so nothing but the missing memory can
    // stop the call.
    const Shortage shortage(Resource::kMemory);
    EXPECT_EQ(effect.Process(&source, &mask, &result), GlimoraStatus::kOutOfMemory);
  }
  // All the refused calls share this destination, so one look at the end covers them.
  EXPECT_TRUE(IsUnwritten(result));
}

}  // namespace
}  // namespace luvolens::test
