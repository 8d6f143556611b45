/*
 * Checks the trail effects, which draw moved copies of a picture onto a base, one copy per step,
 * and keep the lighter value. A model runs through the destination's pixels, maps each back to a
 * position in the source by a matrix or a spiral, and passes the accepted ones to PlainLighten.
 * EachStepEqualsThePlainRule rebuilds what SetMask and SetDepth prepare, draws with the model,
 * softens the border and compares this with ProcessStep. Other tests measure where a copy lands,
 * and cover extreme parameters, the loss of the rim, refusals and shortages of memory.
 */
#include <climits>
#include <functional>

#include "cpu_effects.h"
#include "effects/src/trail_effect.h"
#include "plain_masks.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

constexpr Size kSize = {97, 81};
constexpr Point kSpot = {68, 40};  // 20 pixels to the right of (48, 40).

// One step onto a black picture.
TestImage Step(const OwnedGlimora& handle, const ImageDesc& source, const ImageDesc& mask,
               int32_t step) {
  // On black, whatever is lit in the result comes from the copy alone.
  TestImage base = ImageFrom(SizeOf(source), source.format, [](int, int) { return 0; });
  TestImage result(SizeOf(source), source.format);
  EXPECT_EQ(handle->effect->ProcessStep(&source, &mask, step, &base, &result),
            GlimoraStatus::kSuccess);
  return result;
}

// Whether the second step draws the spot's copy about this pixel.
testing::AssertionResult CopyLandsAt(const OwnedGlimora& handle, double expectedX,
                                     double expectedY) {
  const TestImage source = SpotFrame(kSize, kSpot);
  const TestImage mask = FullMask(kSize);
  EXPECT_EQ(GLIMORA_SetMask(handle.get(), &source, &mask, 128), GlimoraStatus::kSuccess);
  // Steps count from 0, so step 1 has moved by twice the amount per step.
  const TestImage result = Step(handle, source, mask, 1);
  // The copy's place is the mean position weighted by brightness, so the black base adds nothing.
  // If no copy is drawn, 0 / 0 gives NaN, the comparison below is false and the check fails.
  double sumX = 0, sumY = 0, total = 0;
  for (int y = 0; y < kSize.height; ++y) {
    for (int x = 0; x < kSize.width; ++x) {
      const int luma = LumaOf(result)(x, y);
      sumX += luma * x;
      sumY += luma * y;
      total += luma;
    }
  }
  return testing::AssertionResult(std::hypot(sumX / total - expectedX, sumY / total - expectedY) <
                                  0.4)
         << "it lands at " << sumX / total << ", " << sumY / total;
}

OwnedGlimora Turning(const GlimoraRotateScaleTrailParam& param) {
  return HandleFor(GLIMORA_EFFECT_ROTATE_SCALE_TRAIL, param);
}
OwnedGlimora Shifting(const GlimoraShiftTrailParam& param) {
  return HandleFor(GLIMORA_EFFECT_SHIFT_TRAIL, param);
}
OwnedGlimora Spiralling(const GlimoraSpiralTrailParam& param) {
  return HandleFor(GLIMORA_EFFECT_SPIRAL_TRAIL, param);
}

void PlainLighten(const TrailSource& from, float u, float v, const ImageDesc& frame, int x, int y) {
  const ImageDesc& source = from.frame.image;
  const auto [sx, sy] = SamplePosition{u, v}.pixel();
  if (IsPackedRgb(source.format)) {
    // Packed formats take the maximum of each channel separately and never interpolate, so a
    // result may mix channels of two pixels.
    for (int i = 0; i < 3; ++i) {
      uint8_t& byte = ColoursOf(frame)(x, y)[i];
      byte = std::max(byte, ColoursOf(source)(sx, sy)[i]);
    }
    return;
  }
  // The fraction is rounded to 256ths: u = 12.3 gives 3149 % 256 = 77.
  const int fx = from.interpolate ? static_cast<int>(u * 256 + 0.5f) % 256 : 0;
  const int fy = from.interpolate ? static_cast<int>(v * 256 + 0.5f) % 256 : 0;
  const ConstPlane<uint8_t> luma = LumaOf(source);
  // The four weights add up to 65536, which the shift removes. The pixels to the right and below
  // are read too, even with a weight of 0, and the callers check the position with IsSampled
  // beforehand.
  const int sample = (luma(sx, sy) * (256 - fx) * (256 - fy) + luma(sx + 1, sy) * fx * (256 - fy) +
                      luma(sx, sy + 1) * (256 - fx) * fy + luma(sx + 1, sy + 1) * fx * fy) >>
                     16;
  // Chroma follows only where the luma gets lighter. It comes from the one pixel at sx, sy and is
  // not interpolated.
  if (sample <= LumaOf(frame)(x, y)) return;
  LumaOf(frame)(x, y) = sample;
  TakeChroma(source, {sx, sy}, frame, x, y);
}

void PlainWarp(const TrailSource& from, const AffineMatrix& m, const ImageDesc& frame) {
  const auto& [image, mask, threshold] = from.frame;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      // The matrix leads from the destination back to the source, so the picture moves by its
      // inverse, and no destination pixel is missed or drawn twice.
      const float u = m.a * x + m.b * y + m.c, v = m.d * x + m.e * y + m.f;
      const auto [sx, sy] = SamplePosition{u, v}.pixel();
      // The mask is tested at the destination here, whatever planes the source has. Pixels up to
      // the threshold are never drawn on.
      if (mask(x, y) <= threshold || !IsSampled(SizeOf(frame), sx, sy)) continue;
      const int distance = from.distances.data() != nullptr ? from.distances(sx, sy) : 0;
      // Without a plane of distances the distance is 0 and counts as inside. Otherwise copies
      // start 16 pixels from the subject, or 32 in frames at least 2000 wide.
      const bool inside = distance == 0 || distance >= (frame.width >= 2000 ? 32 : 16);
      // A depth plane replaces both the mask's test at the sampled pixel and the distances. Only
      // zero or not zero counts in it.
      const bool taken = from.depth.data() != nullptr ? from.depth(sx, sy) != 0
                                                      : mask(sx, sy) > threshold && inside;
      if (taken) PlainLighten(from, u, v, frame, x, y);
    }
  }
}

TEST(AffineWarp, EqualsThePlainRule) {
  const struct {
    Size size;
    uint32_t format;
    bool depth, distances, interpolate;
  } cases[] = {
      {{61, 43}, FMT_NV21, false, false, true},     {{60, 44}, FMT_NV12, false, true, false},
      {{61, 43}, FMT_NV21, true, true, true},       {{45, 31}, FMT_BGR24, false, true, true},
      {{45, 31}, FMT_PACKED24, true, false, false}, {{2000, 14}, FMT_NV21, false, true, true},
      {{20, 2}, FMT_NV21, false, false, true},
  };
  const OwnedPool pool(ThreadPool_Create(kDefaultMemoryHandle, 4));
  // Pixel (0, 0) maps to (-4.3, -2.6), outside the frame. In the 20 x 2 frame v is at most 1.04 -
  // 2.6 = -1.56, so all its pixels map above the frame.
  const AffineMatrix matrix = {0.93f, 0.21f, -4.3f, -0.002f, 1.04f, -2.6f};
  for (const auto& [size, format, depth, distances, interpolate] : cases) {
    const TestImage image = NoiseImage(size, format, 3);
    const TestPlane<> mask = NoisePlane(size, 1, 7);
    // The levels run from 0 to 39 and thus lie on both sides of the limits 16 and 32, and include
    // 0.
    const TestPlane<> levels = PlaneFrom(size, [](int x, int y) { return (x + 3 * y) % 40; });
    TrailSource source = {{image, mask, 40}, {}, {}, interpolate};
    if (depth) source.depth = levels;
    if (distances) source.distances = levels;

    const TestImage result = NoiseImage(size, format, 5, 9);
    // The duplicate is taken before the warp, so that both start from the same noise.
    const TestImage expected = Duplicate(result);
    AffineWarpParallel(pool.get(), source, matrix, result);
    PlainWarp(source, matrix, expected);
    EXPECT_TRUE(ImagesMatch(result, expected)) << size << " in format " << format;
  }
}

// Step k of a turn about `centre` by `degrees` per step, which also scales by 1 / `scale`.
AffineMatrix PlainTurn(Point centre, float degrees, float scale, int k) {
  // Step 0 has already turned once, hence k + 1. About (48, 40) with 30 degrees, step 1 turns by
  // 60 and maps pixel (58, 22.7) back to (68, 40), so the copy of a spot there moves anticlockwise
  // on the screen.
  const auto theta = static_cast<float>(degrees * (k + 1) * 0.017453292519943295);
  const float q = 1 / scale;
  float p = 1;
  // The power is built by repeated multiplication, whose rounding can differ from that of std::pow
  // in the last bits.
  for (int i = 0; i <= k; ++i) p *= q;
  const float a = p * std::cos(theta), b = -p * std::sin(theta);
  const float d = p * std::sin(theta), e = p * std::cos(theta);
  const auto cx = static_cast<float>(centre.x), cy = static_cast<float>(centre.y);
  // c and f are chosen so that the centre maps to itself.
  return {a, b, cx - (a * cx + b * cy), d, e, cy - (d * cx + e * cy)};
}

AffineMatrix PlainShift(float degrees, int pixels, int k) {
  const auto theta = static_cast<float>(degrees * 0.017453292519943295);
  const auto t = static_cast<float>((k + 1) * pixels);
  // The signs are those of the way back: the copy itself moves by (cos, -sin) * t. At 120 degrees
  // and 10 pixels, step 1 moves it by (-10, -17.3).
  return {1, 0, -std::cos(theta) * t, 0, 1, std::sin(theta) * t};
}

// Step k of a spiral about `centre` that turns by `degrees` per step and gains `strength` pixels
// of radius per radian. It draws into two-plane frames only.
void PlainSpiral(const TrailSource& from, Point centre, float degrees, float strength, int k,
                 const ImageDesc& frame) {
  if (IsPackedRgb(frame.format)) return;
  const auto theta = static_cast<float>(degrees * (k + 1) * 0.017453292519943295);
  const auto& [image, mask, threshold] = from.frame;
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      // The centre has no direction, and the divisions by r below need r > 0.
      if (mask(x, y) <= threshold || Point{x, y} == centre) continue;
      const auto dx = static_cast<float>(x - centre.x), dy = static_cast<float>(y - centre.y);
      const float r = std::sqrt(dx * dx + dy * dy);
      const float t0 = std::atan2(dy, dx);
      // The entry holds the radius that the spiral through this pixel has at angle 0, then the
      // pixel's angle, its sine and its cosine.
      const float entry[] = {r - t0 * strength, t0, dy / r, dx / r};
      // Apart from rounding this is r + theta * strength. With theta = 1.047 and a strength of
      // -10, a pixel at radius 30.5 samples radius 20.
      const float rho = entry[0] + (entry[1] + theta) * strength;
      // These are the cosine and, below, the sine of t0 + theta by the addition formulas.
      const float u = centre.x + (entry[3] * std::cos(theta) - entry[2] * std::sin(theta)) * rho;
      const float v = centre.y + (entry[2] * std::cos(theta) + entry[3] * std::sin(theta)) * rho;
      const auto [sx, sy] = SamplePosition{u, v}.pixel();
      if (!IsSampled(SizeOf(frame), sx, sy)) continue;
      // Unlike PlainWarp, a spiral does not ask for the distances, so without depth it copies
      // right up to the subject's border.
      const bool taken =
          from.depth.data() != nullptr ? from.depth(sx, sy) != 0 : mask(sx, sy) > threshold;
      if (taken) PlainLighten(from, u, v, frame, x, y);
    }
  }
}

// Draws what step k adds to a copy of the base, before the border is softened.
using PlainPath = std::function<void(const TrailSource& from, int k, const ImageDesc& frame)>;

PlainPath Along(std::function<AffineMatrix(int k)> matrixAt) {
  // The capture copies matrixAt, so the path stays usable after this call has returned.
  return [=](const TrailSource& from, int k, const ImageDesc& frame) {
    PlainWarp(from, matrixAt(k), frame);
  };
}

constexpr Point kCentre = {30, 20};

TEST(Trails, EachStepEqualsThePlainRule) {
  constexpr Size kFrame = {61, 43};
  struct Setting {
    uint32_t format;
    bool prepared, depth, nearest;
  };
  const struct {
    OwnedGlimora handle;
    Setting setting;
    PlainPath path;
  } cases[] = {
      {Turning({30, 20, 12, 1.02f, 3}), {FMT_NV21, false, false, false}, Along([](int k) {
         return PlainTurn(kCentre, 12, 1.02f, k);
       })},
      {Turning({30, 20, -7, 2, 3}), {FMT_NV12, true, false, true}, Along([](int k) {
         // A scale of 2 acts as 1.05, and in the next case NAN acts as 0.95.
         return PlainTurn(kCentre, -7, 1.05f, k);
       })},
      {Turning({30, 20, 5, NAN, 3}), {FMT_BGR24, true, true, false}, Along([](int k) {
         return PlainTurn(kCentre, 5, 0.95f, k);
       })},
      {Shifting({30, 3, 3}), {FMT_NV21, true, false, false}, Along([](int k) {
         return PlainShift(30, 3, k);
       })},
      {Shifting({200, -2, 3}), {FMT_PACKED24, false, false, false}, Along([](int k) {
         return PlainShift(200, -2, k);
       })},
      {Spiralling({30, 20, -20, 0, 3}), {FMT_NV12, true, true, false}, Along([](int k) {
         return PlainTurn(kCentre, -20, 1, k);
       })},
      {Spiralling({30, 20, 9, 0.0000009f, 3}),  // Too weak to leave the circle.
       {FMT_NV21, true, false, false},
       Along([](int k) { return PlainTurn(kCentre, 9, 1, k); })},
      {Spiralling({30, 20, 9, 0.05f, 3}),
       {FMT_NV21, true, false, false},
       [](const TrailSource& from, int k, const ImageDesc& frame) {
         // The parameter counts in hundreds of pixels per radian, and a positive one leads
         // outwards whichever way the spiral turns. The model maps back to the source, so a
         // positive turn needs the negative sign, and the negative turn in the next case the
         // positive one.
         PlainSpiral(from, kCentre, 9, -(0.05f * 100), k, frame);
       }},
      {Spiralling({30, 20, -12, 0.04f, 3}),
       {FMT_NV12, true, true, true},
       [](const TrailSource& from, int k, const ImageDesc& frame) {
         PlainSpiral(from, kCentre, -12, 0.04f * 100, k, frame);
       }},
      {Spiralling({30, 20, 9, 0.05f, 3}),
       {FMT_BGR24, true, false, false},
       [](const TrailSource&, int, const ImageDesc&) {}},
  };

  // The preparation erodes the mask twice, and its border is the ring between. Copies are taken
  // only from 16 pixels inside, unless there is a depth plane.
  const TestImage mask =
      ImageFrom(kFrame, FMT_GRAY, [](int x, int y) { return x >= 8 && y >= 4 ? 255 : 0; });
  // The mask's last 0 is in column 7 and row 3. One erosion moves these to column 8 and row 4, the
  // second to 9 and 5, so the band runs along column 9 and row 5.
  const TestPlane<> eroded = PlainSubject(LumaOf(mask), 128, 1);
  const TestPlane<> subject = PlainSubject(LumaOf(mask), 128, 2);
  const TestImage band = ImageFrom(
      kFrame, FMT_GRAY, [&](int x, int y) { return eroded(x, y) != subject(x, y) ? 255 : 0; });
  // Every fifth diagonal is 0 from column 20 on, and the values 1 to 4 must all count alike.
  const TestImage depth =
      ImageFrom(kFrame, FMT_GRAY, [](int x, int y) { return x >= 20 ? (x + y) % 5 : 0; });
  // Distances start from the eroded subject, so the first pixels that are 16 away from it lie in
  // column 25 and row 21.
  const TestPlane<> distances = PlainDistances(subject);

  for (const auto& [handle, setting, path] : cases) {
    const auto [format, prepared, hasDepth, nearest] = setting;
    const TestImage source = NoiseImage(kFrame, format, 1, 3);
    const TestImage base = NoiseImage(kFrame, format, 0, 5);
    if (nearest) {
      ASSERT_EQ(handle->effect->SetOption(1), GlimoraStatus::kSuccess);
    }
    if (prepared) {
      ASSERT_EQ(GLIMORA_SetMask(handle.get(), &source, &mask, 128), GlimoraStatus::kSuccess);
    }
    if (hasDepth) {
      ASSERT_EQ(handle->effect->SetDepth(&source, &depth), GlimoraStatus::kSuccess);
    }

    // Before a preparation the threshold is -1, so the mask covers everything.
    const ConstPlane<uint8_t> covered = prepared ? ConstPlane<uint8_t>(subject) : LumaOf(mask);
    // The eroded plane holds only 0 and 255, so 10 separates them as well as any other threshold
    // from 0 to 254.
    TrailSource from = {{source, covered, prepared ? 10 : -1}, {}, {}, !nearest};
    if (hasDepth) from.depth = LumaOf(depth);
    if (prepared) from.distances = distances;

    for (int k = 0; k < 3; ++k) {
      TestImage expected = Duplicate(base);
      // The border is softened after the copy is drawn, because the softening works on the
      // finished picture.
      path(from, k, expected);
      TestImage scratch(kFrame, format);
      if (prepared) {
        ASSERT_EQ(handle->effect->SmoothBorderBand(&expected, &scratch, &band, 2),
                  GlimoraStatus::kSuccess);
      }

      // ProcessStep gets its base through a pointer that is not const, so each step receives a
      // fresh copy, and the next one starts from the same base.
      TestImage temporary = Duplicate(base);
      TestImage result(kFrame, format);
      ASSERT_EQ(handle->effect->ProcessStep(&source, &mask, k, &temporary, &result),
                GlimoraStatus::kSuccess);
      EXPECT_TRUE(ImagesMatch(result, expected)) << "step " << k << " in format " << format;
    }
  }
}

TEST(Trails, TheCopyLandsWhereThePathSays) {
  EXPECT_TRUE(CopyLandsAt(Shifting({0, 10, 2}), 88, 40));
  EXPECT_TRUE(CopyLandsAt(Shifting({120, 10, 2}), 58, 22.7));

  EXPECT_TRUE(CopyLandsAt(Turning({48, 40, 30, 1, 2}), 58, 22.7));
  // The spot is 20 pixels from the centre and step 1 scales twice, so it lands 20 * 1.05 * 1.05 =
  // 22.05 away.
  EXPECT_TRUE(CopyLandsAt(Turning({48, 40, 0, 2, 2}), 48 + 20 * 1.05 * 1.05, 40));
  EXPECT_TRUE(CopyLandsAt(Turning({48, 40, 0, NAN, 2}), 48 + 20 * 0.95 * 0.95, 40));

  // A sixth of a turn at 10 pixels per radian takes the radius to 30.5, or to 9.5.
  EXPECT_TRUE(CopyLandsAt(Spiralling({48, 40, 30, 0, 2}), 58, 22.7));
  // 60 degrees at radius 30.5 are 15.2 to the right and 26.4 up. The turn the other way mirrors
  // this at row 40.
  EXPECT_TRUE(CopyLandsAt(Spiralling({48, 40, 30, 0.1f, 2}), 63.2, 13.6));
  EXPECT_TRUE(CopyLandsAt(Spiralling({48, 40, -30, 0.1f, 2}), 63.2, 66.4));
  EXPECT_TRUE(CopyLandsAt(Spiralling({48, 40, 30, -0.1f, 2}), 52.8, 31.7));
}

TEST(Trails, NoPathDarkensThePicture) {
  const TestImage source = NoiseImage(kSize, FMT_NV12);
  const TestImage mask = FullMask(kSize);
  const TestImage base = NoiseImage(kSize, FMT_NV12, 0, 2);
  for (const OwnedGlimora& handle :
       {Turning({40, 40, 7, 1.02f, INT_MAX}), Turning({INT_MIN, INT_MAX, NAN, 1, INT_MAX}),
        Shifting({33, 3, INT_MAX}), Shifting({INFINITY, INT_MIN, INT_MAX}),
        Spiralling({40, 40, 7, 0.2f, INT_MAX}), Spiralling({INT_MIN, 0, 1e30f, NAN, INT_MAX})}) {
    ASSERT_EQ(GLIMORA_SetMask(handle.get(), &source, &mask, 0), GlimoraStatus::kSuccess);
    // INT_MAX - 1 is the last step of a trail of INT_MAX steps, and a negative step must succeed
    // as well.
    for (const int32_t step : {0, INT_MIN, INT_MAX - 1}) {
      TestImage temporary = Duplicate(base);
      TestImage result(kSize, FMT_NV12);
      ASSERT_EQ(handle->effect->ProcessStep(&source, &mask, step, &temporary, &result),
                GlimoraStatus::kSuccess);
      // The result equals the maximum of itself and the base only if no pixel is darker than
      // before.
      const auto lighter = [&](int x, int y) {
        return std::max(LumaOf(base)(x, y), LumaOf(result)(x, y));
      };
      EXPECT_TRUE(PlanesMatch(LumaOf(result), PlaneFrom(kSize, lighter)));
    }
  }
}

TEST(Trails, APreparedMaskLosesItsRimUnlessThereIsADepthPlane) {
  const TestImage source = ImageFrom(kSize, FMT_NV21, [](int, int) { return 200; });
  const TestImage mask = ImageFrom(kSize, FMT_GRAY, [](int x, int) { return x < 20 ? 0 : 255; });
  // A shift by 0 lets each pixel sample itself, so the result shows directly which pixels are
  // taken.
  const OwnedGlimora handle = Shifting({0, 0, 1});
  EXPECT_EQ(LumaOf(Step(handle, source, mask, 0))(30, 40), 200);

  // The erosions move the last 0 to column 21.
  ASSERT_EQ(GLIMORA_SetMask(handle.get(), &source, &mask, 128), GlimoraStatus::kSuccess);
  const TestImage rimless = Step(handle, source, mask, 0);
  // Column 36 is 15 pixels from the last 0 in column 21 and is skipped. Column 37 is 16 away and
  // is taken.
  EXPECT_EQ(LumaOf(rimless)(36, 40), 0);
  EXPECT_EQ(LumaOf(rimless)(37, 40), 200);

  ASSERT_EQ(handle->effect->SetDepth(&source, &mask), GlimoraStatus::kSuccess);
  const TestImage whole = Step(handle, source, mask, 0);
  EXPECT_EQ(LumaOf(whole)(22, 40), 200);
  // Of the five columns about it, 19 to 23, only 22 and 23 are lit, which makes 200 * 2 / 5 = 80.
  EXPECT_NEAR(LumaOf(whole)(21, 40), 200 * 2 / 5, 1);  // The softened border.
  EXPECT_EQ(LumaOf(whole)(20, 40), 0);
}

TEST(Trails, ADepthWithoutRoomForItsSubjectIsNotTaken) {
  const TestImage source = ImageFrom(kSize, FMT_NV21, [](int, int) { return 200; });
  const TestImage mask = ImageFrom(kSize, FMT_GRAY, [](int x, int) { return x < 20 ? 0 : 255; });
  const OwnedGlimora handle = Shifting({0, 0, 1});
  ASSERT_EQ(GLIMORA_SetMask(handle.get(), &source, &mask, 128), GlimoraStatus::kSuccess);
  ASSERT_EQ(handle->effect->SetDepth(&source, &mask), GlimoraStatus::kSuccess);

  // The depth plane fits as it is; only the subject of another format needs memory.
  const TestImage packed(kSize, FMT_PACKED24);
  Shortage shortage(Resource::kMemory);
  EXPECT_EQ(handle->effect->SetDepth(&packed, &mask), GlimoraStatus::kOutOfMemory);
  // The step below has to run with memory again, or it would report the shortage instead of
  // showing which plane it uses.
  shortage.End();
  // Column 36 is 15 pixels from the mask's last 0. It would be 200 if the earlier depth plane were
  // still in use.
  EXPECT_EQ(LumaOf(Step(handle, source, mask, 0))(36, 40), 0);  // The mask's rim is skipped again.
}

TEST(Trails, NearestSamplingMakesNoNewValues) {
  const TestImage source = SpotFrame(kSize, kSpot);
  const OwnedGlimora handle = Shifting({60, 1, 1});
  // The copy moves by (0.5, -0.87), so pixel (70, 39) samples (69.5, 39.87). That mixes a lit and
  // a black column by halves, while nearest sampling takes the lit one whole.
  EXPECT_NEAR(LumaOf(Step(handle, source, FullMask(kSize), 0))(70, 39), 127, 1);
  ASSERT_EQ(handle->effect->SetOption(kNearestSampling), GlimoraStatus::kSuccess);
  EXPECT_EQ(LumaOf(Step(handle, source, FullMask(kSize), 0))(70, 39), 255);
}

TEST(Trails, TheSubjectImageKeepsWhatHasDepth) {
  constexpr Size kSmall = {21, 15};
  const TestImage depth = ImageFrom(kSmall, FMT_GRAY, [](int x, int) { return x >= 7; });
  // The depth is set from column 7 to the right edge in all rows, but the kept part also ends
  // short of the right, upper and lower edges.
  const auto kept = [](int x, int y) { return InRange(x, 7, 15) && InRange(y, 4, 9); };
  const OwnedGlimora handle = Shifting({});
  // The reference is taken once, and has to show the new image after each SetDepth, whatever its
  // format.
  const ImageDesc& subject = static_cast<GlimoraTrailEffect&>(*handle->effect).subjectImage();

  for (const uint32_t format : {FMT_PACKED24, uint32_t{FMT_NV21}}) {
    const TestImage image = NoiseImage(kSmall, format, 2);
    const TestImage expected(kSmall, format);
    const int pixelBytes = IsPackedRgb(format) ? 3 : 1;
    Paint(PlaneOf(expected, 0),
          [&](int x, int y) { return kept(x / pixelBytes, y) ? PlaneOf(image, 0)(x, y) : 0; });
    if (format == FMT_NV21) {
      // Both bytes of a chroma pair must be decided together, which x | 1 does: bytes 6 and 7 both
      // ask for column 7. What is dropped becomes 128, chroma without colour.
      Paint(PlaneOf(expected, 1),
            [&](int x, int y) { return kept(x | 1, 2 * y) ? PlaneOf(image, 1)(x, y) : 128; });
    }
    ASSERT_EQ(handle->effect->SetDepth(&image, &depth), GlimoraStatus::kSuccess);
    EXPECT_TRUE(ImagesMatch(subject, expected));
  }
}

TEST(Trails, ARefusedStepLeavesTheDestinationUntouched) {
  const TestImage source(kSize, FMT_NV21);
  const TestImage mask = FullMask(kSize);
  TestImage small({32, 32}, FMT_NV21);
  TestImage base = NoiseImage(kSize, FMT_NV21);
  TestImage result(kSize, FMT_NV21);
  for (const OwnedGlimora& handle :
       {Turning({0, 0, 5, 1, 2}), Shifting({0, 1, 2}), Spiralling({0, 0, 5, 1, 2})}) {
    GlimoraEffect& effect = *handle->effect;
    EXPECT_EQ(GLIMORA_SetParam(handle.get(), nullptr), GlimoraStatus::kBadInput);
    // The trails have two steps, so index 2 is already past the end. That is no error, but it
    // draws nothing.
    EXPECT_EQ(effect.ProcessStep(&source, &mask, 2, &base, &result), GlimoraStatus::kNoEffect);
    EXPECT_EQ(effect.ProcessStep(&source, nullptr, 0, &base, &result), GlimoraStatus::kBadInput);
    EXPECT_EQ(effect.ProcessStep(&source, &small, 0, &base, &result), GlimoraStatus::kBadInput);
    EXPECT_EQ(effect.ProcessStep(&source, &mask, 0, &small, &result), GlimoraStatus::kBadInput);
    // The base may not be the destination too.
    EXPECT_EQ(effect.ProcessStep(&source, &mask, 0, &result, &result), GlimoraStatus::kBadInput);
    EXPECT_EQ(effect.ProcessStep(&mask, &mask, 0, &base, &result), GlimoraStatus::kNotSupported);

    // Here the mask's preparation belongs to another size of frame. Further down it fits again,
    // and the depth is the one that does not.
    ASSERT_EQ(effect.SetMask(&small, &mask, 0), GlimoraStatus::kSuccess);
    EXPECT_EQ(effect.ProcessStep(&source, &mask, 0, &base, &result), GlimoraStatus::kBadInput);
    ASSERT_EQ(effect.SetMask(&source, &mask, 0), GlimoraStatus::kSuccess);
    ASSERT_EQ(effect.SetDepth(&small, &mask), GlimoraStatus::kSuccess);
    EXPECT_EQ(effect.ProcessStep(&source, &mask, 0, &base, &result), GlimoraStatus::kBadInput);
  }

  const GlimoraSpiralTrailParam param = {0, 0, 5, 1, 2};
  const OwnedGlimora spiral = Spiralling(param);
  ASSERT_EQ(GLIMORA_SetMask(spiral.get(), &source, &mask, 0), GlimoraStatus::kSuccess);
  // Setting even the same parameter again after SetMask leaves the spiral without what it needs to
  // draw, so SetMask has to come last.
  ASSERT_EQ(GLIMORA_SetParam(spiral.get(), &param), GlimoraStatus::kSuccess);
  EXPECT_EQ(spiral->effect->ProcessStep(&source, &mask, 0, &base, &result),
            GlimoraStatus::kNoEffect);
  EXPECT_TRUE(IsUnwritten(result));
}

TEST(Trails, EveryShortageOfMemoryIsReported) {
  const TestImage source = NoiseImage({32, 24}, FMT_NV21);
  const TestImage mask = FullMask({16, 12});
  TestImage base(SizeOf(source), FMT_NV21);
  TestImage result(SizeOf(source), FMT_NV21);
  ForEachShortage(Resource::kMemory, [&](Shortage& shortage) {
    const GlimoraSpiralTrailParam param = {9, 9, 5, 1, 2};
    const OwnedGlimora handle = GLIMORA_Init();
    if (GLIMORA_SetEffectMode(handle.get(), GLIMORA_EFFECT_SPIRAL_TRAIL) != GlimoraStatus::kSuccess)
      return;
    GlimoraEffect& effect = *handle->effect;
    if (!effect.HasPool()) return;  // Which is no failure: the effect then runs on one thread.
    GlimoraStatus status = GLIMORA_SetParam(handle.get(), &param);
    if (status == GlimoraStatus::kSuccess) status = effect.SetMask(&source, &mask, 0);
    if (status == GlimoraStatus::kSuccess) status = effect.SetDepth(&source, &mask);
    // The step runs even if a preparation failed, so that it also meets a half-prepared effect.
    // Its status counts only if everything before it succeeded.
    const GlimoraStatus step = effect.ProcessStep(&source, &mask, 0, &base, &result);
    EXPECT_EQ(status == GlimoraStatus::kSuccess ? step : status,
              shortage.struck() ? GlimoraStatus::kOutOfMemory : GlimoraStatus::kSuccess);
  });
}

}  // namespace
}  // namespace luvolens::test
