/*
 * Compares the zoom filter's frames with a reference model for its adaptive, every-sample and
 * half-size modes. In PlainZoom, LengthAt turns the distance from the centre and the faces into a
 * blur length, MeanAt averages samples along the ray to the centre, and Render writes that mean
 * where the length exceeds 1. PlainHalfSizeZoom chains PlainHalve, a PlainZoom at half scale and
 * PlainEnlarge, then a full-size PlainZoom decides which pixels take the result. Tests set the
 * option on the handle before they render. Larger frames are covered through KernelArguments
 * alone.
 */
#include <climits>

#include "effects/src/zoom_filter_effect.h"
#include "plain_rules.h"

namespace luvolens::test {
namespace {

// The rule for frames below 2000 pixels.
struct PlainZoom {
  // Held by reference, so the image has to outlive this object.
  const ImageDesc& source;
  GlimoraZoomParam param;
  Faces faces;
  int step;
  bool adaptStep = true;

  // Initialisers run in the order of declaration, so source and param must stay above. A centre of
  // 90 in a frame 49 wide becomes 48, which keeps samples at the centre inside the frame.
  int cx = std::clamp(param.cx, 0, source.width - 1);
  int cy = std::clamp(param.cy, 0, source.height - 1);

  float RadiusAt(int x, int y) const {
    return std::sqrt(static_cast<float>((x - cx) * (x - cx) + (y - cy) * (y - cy)));
  }

  float LengthAt(int x, int y) const {
    const float r = RadiusAt(x, y);
    const float corner = std::hypotf(source.width, source.height) / 2;
    // With several faces there is no sharp disc: the length rises from 0 at the centre and is
    // scaled by the ratio at this pixel.
    if (faces.size() >= 2) return param.strength / corner * r * PlainBlurRatio(faces, x, y);

    // The division by 4 is an integer one, so a shorter side of 33 gives 8 before scaling.
    const float disc = (std::min(source.width, source.height) / 4) * param.radiusScale;
    // The length is 0 at the disc's edge and strength + 8 at half a diagonal. For 48 x 32 and
    // strength 10 the slope is 18 / (28.8 - 8), about 0.86. The rule needs a disc smaller than
    // half the diagonal.
    const float slope = (8 + param.strength) / (corner - disc);
    // The centre pixel has no direction, so it leaves here before the divisions by r. Its length
    // is not positive, hence it is not blurred.
    if (faces.empty() || r == 0) return slope * r - disc * slope;

    const int code = faces[0].code;
    // The face's code picks the side on which the sharp area reaches farthest: 1 above the centre,
    // 4 below, 2 left and 3 right.
    const bool crown = (code == 1 && y < cy) || (code == 4 && y > cy) || (code == 2 && x < cx) ||
                       (code == 3 && x > cx);
    // The factors are squares of 1.6, 1.4 and 1.2. For code 1 and a disc of 8 the sharp area
    // reaches 12.8 pixels straight up in even columns, 11.2 in odd ones, 9.6 straight down and 8
    // sideways.
    const float along = (crown ? (x % 2 == 0 ? 2.56f : 1.96f) : 1.44f) * (disc * disc);
    const float cosine = (x - cx) / r;
    const float sine = (y - cy) / r;
    return slope * r - std::sqrt((code == 2 || code == 3 ? along : disc * disc) * cosine * cosine +
                                 (code == 1 || code == 4 ? along : disc * disc) * sine * sine) *
                           slope;
  }

  // Needs r above 0, which Render ensures by calling it only where the length exceeds 1.
  PixelMean MeanAt(int x, int y) const {
    const float r = RadiusAt(x, y);
    const int n = static_cast<int>(LengthAt(x, y) + 0.5f);
    // Short rays use the plain step and long ones twice that; between them the stride grows so
    // that about 35 samples are taken. With step 2, n = 60 gives 2, n = 105 gives 3 and n = 200
    // gives 4.
    const float stride = !adaptStep || n < 35 * step ? step : n > 70 * step ? 2 * step : n / 35.0f;
    const float strideX = stride * ((x - cx) / r);
    const float strideY = stride * ((y - cy) / r);
    // Starts one stride too far out, because the loop steps inwards before it reads. The first
    // sample is therefore the pixel itself.
    float pointX = x + strideX;
    float pointY = y + strideY;
    PixelMean mean(source);
    for (float t = 0; t < n; t += stride) {
      // Once t reaches r the ray has arrived, and the remaining samples repeat the centre pixel.
      const int sampleX = t < r ? static_cast<int>(pointX -= strideX) : cx;
      const int sampleY = t < r ? static_cast<int>(pointY -= strideY) : cy;
      const auto weight = static_cast<int>(255 * PlainBlurRatio(faces, sampleX, sampleY));
      // The ratio weights the samples only when there are several faces; otherwise they all count
      // alike.
      mean.Add(sampleX, sampleY, faces.size() >= 2 ? weight : 1);
    }
    return mean;
  }

  // The source, with meanAt(x, y) written to every pixel that is blurred.
  TestImage Render(const auto& meanAt) const {
    TestImage result = CopyOf(source);
    for (int y = 0; y < source.height; ++y) {
      // Chroma is stored in pairs, so the last column of an odd width is left as in the source.
      for (int x = 0; x < source.width / 2 * 2; ++x) {
        if (LengthAt(x, y) > 1) meanAt(x, y).WriteTo(result, x, y);
      }
    }
    return result;
  }

  TestImage Render() const {
    return Render([&](int x, int y) { return MeanAt(x, y); });
  }
};

TestImage PlainHalve(const ImageDesc& source) {
  // Both sides are rounded down to even numbers, so 47 x 35 becomes 22 x 16 and every chroma pair
  // is whole.
  TestImage half({source.width / 4 * 2, source.height / 4 * 2}, source.format);
  const ConstPlane<uint8_t> luma = LumaOf(source);
  Paint(LumaOf(half), [&](int x, int y) {
    return (luma(2 * x, 2 * y) + luma(2 * x + 1, 2 * y) + luma(2 * x, 2 * y + 1) +
            luma(2 * x + 1, 2 * y + 1)) /
           4;
  });
  Paint(PlaneOf(half, 1),
        [&](int x, int y) { return PlaneOf(source, 1)(x / 2 * 4 + 2 + x % 2, 2 * y + 1); });
  return half;
}

TestImage PlainEnlarge(const ImageDesc& half, Size size) {
  struct Tap {
    Tap(int index, int from, int to) {
      const float position = (index + 0.5f) * (static_cast<float>(from) / to);
      first = static_cast<int>(std::max(position - 0.5f, 0.0f));
      // Pixel centres are aligned between the sizes. From 2 to 4 pixels, index 1 lies at 0.75 and
      // mixes pixels 0 and 1 with a share of 0.25. At either border both taps are the same pixel,
      // so the share has no effect.
      second = std::min(static_cast<int>(position + 0.5f), from - 1);
      share = std::abs(position - 0.5f - first);
    }
    float Mix(float a, float b) const { return a + (b - a) * share; }
    int first, second;
    float share;
  };
  TestImage full(size, half.format);
  const ConstPlane<uint8_t> luma = LumaOf(half);
  Paint(LumaOf(full), [&](int x, int y) {
    const Tap column(x, half.width, size.width);
    const Tap row(y, half.height, size.height);
    const auto across = [&](int v) {
      return column.Mix(luma(column.first, v), luma(column.second, v));
    };
    return static_cast<int>(row.Mix(across(row.first), across(row.second)));
  });
  Paint(PlaneOf(full, 1), [&](int x, int y) {
    // Chroma takes the nearest pair instead of a mix. From 24 to 48 columns, byte 7 belongs to
    // column 6, which lands on 3; its pair starts at byte 2, so byte 3 is read.
    return PlaneOf(half, 1)(Tap(x & ~1, half.width, size.width).second / 2 * 2 + x % 2,
                            Tap(2 * y, half.height, size.height).second / 2);
  });
  return full;
}

TestImage PlainHalfSizeZoom(const ImageDesc& source, const GlimoraZoomParam& param, Faces faces) {
  // Has to be built before the loop below halves the faces, since it judges lengths at full size.
  const PlainZoom full = {source, param, faces, 2};
  for (FaceRect& face : faces) {
    face = {face.code, face.left / 2, face.top / 2, face.right / 2, face.bottom / 2};
  }
  const TestImage half = PlainHalve(source);
  const GlimoraZoomParam halfParam = {param.cx / 2, param.cy / 2, param.strength / 2, 1};
  const TestImage blurred =
      PlainEnlarge(PlainZoom{half, halfParam, faces, 1}.Render(), SizeOf(source));
  // The full-size rule only decides where to blur; the value is the single enlarged pixel at the
  // same place.
  TestImage result = full.Render([&](int x, int y) {
    PixelMean mean(blurred);
    mean.Add(x, y);
    return mean;
  });
  // An even last index means an odd width. Render stops before that column, so its luma is copied
  // here.
  if (const int last = source.width - 1; last % 2 == 0) {  // Enlarged, but never restored.
    for (int y = 0; y < source.height; ++y) LumaOf(result)(last, y) = LumaOf(blurred)(last, y);
  }
  return result;
}

using ZoomFilterKernel = ClEffectTest<GLIMORA_EFFECT_ZOOM_FILTER>;

struct ZoomCase {
  Size size;
  int padding;
  GlimoraZoomParam param;
  Faces faces;
};

TEST_F(ZoomFilterKernel, EqualsThePlainRule) {
  const ZoomCase cases[] = {
      {{48, 32}, 0, {24, 16, 10, 1}, {}},
      {{47, 33}, 0, {-1, -1, 70, 0.5f}, {}},  // Reaches all three step rules, and the centre.
      {{32, 31}, 3, {15, 15, 9, 1}, SomeFaces(1, 0)},
      {{32, 32}, 0, {15, 15, 9, 1}, SomeFaces(1, 1)},
      {{32, 32}, 0, {15, 16, 9, 1}, SomeFaces(1, 2)},
      {{32, 32}, 0, {16, 15, 9, 1}, SomeFaces(1, 3)},
      {{32, 32}, 0, {16, 16, 9, 1}, SomeFaces(1, 4)},
      {{48, 32}, 5, {9, 8, 30, 1}, SomeFaces(2, 2)},
      {{49, 32}, 1, {90, 16, 12, 1}, SomeFaces(5, 1)},
  };
  for (const auto& [size, padding, param, faces] : cases) {
    const TestImage source = NoiseImage(size, FMT_NV21, padding);
    EXPECT_TRUE(
        FramesAgree(Render(source, param, faces), PlainZoom{source, param, faces, 2}.Render()))
        << size << " with " << faces.size() << " faces, centre " << param.cx << ", " << param.cy;
  }
}

TEST_F(ZoomFilterKernel, CanSampleEveryPixel) {
  ASSERT_EQ(handle->effect->SetOption(kZoomEverySample), GlimoraStatus::kSuccess);
  const TestImage source = NoiseImage({32, 20}, FMT_NV12);
  // Strength 50 gives lengths up to about 108 here, where the adaptive rule with step 2 would use
  // a stride of about 3, so ignoring the option would show.
  const GlimoraZoomParam param = {4, 4, 50, 1};
  EXPECT_TRUE(FramesAgree(Render(source, param), PlainZoom{source, param, {}, 1, false}.Render()));
}

TEST_F(ZoomFilterKernel, HalfSizeRoadEqualsThePlainRule) {
  ASSERT_EQ(handle->effect->SetOption(kZoomAtHalfSize), GlimoraStatus::kSuccess);
  const ZoomCase cases[] = {
      {{48, 32}, 0, {24, 16, 11, 1}, {}},
      {{44, 30}, 3, {43, 29, 20, 1}, SomeFaces(1, 2)},  // The half width is no multiple of 4.
      {{47, 35}, 1, {-1, -1, 15, 1}, SomeFaces(5, 1)},
  };
  for (const auto& [size, padding, param, faces] : cases) {
    TestImage source = NoiseImage(size, FMT_NV21, padding);
    // The chroma rows now start at other bytes of the same noise. Both sides of the comparison
    // read them through this pitch, so that does no harm.
    source.pitch[1] = source.width;  // So that the two pitches differ.
    EXPECT_TRUE(FramesAgree(Render(source, param, faces), PlainHalfSizeZoom(source, param, faces)))
        << size;
  }
}

TEST_F(ZoomFilterKernel, MendsSenselessParameters) {
  const TestImage source = NoiseImage({16, 12}, FMT_NV12);
  const TestImage weakest = Render(source, GlimoraZoomParam{8, 6, 1, 1});
  EXPECT_TRUE(ImagesMatch(Render(source, GlimoraZoomParam{8, 6, 0, 0}), weakest));
  EXPECT_TRUE(ImagesMatch(Render(source, GlimoraZoomParam{8, 6, INT_MIN, NAN}), weakest));
  // With a scale of 4 the sharp disc is 12 / 4 * 4 = 12 pixels, while the frame's corners are 10
  // from the centre, so the frame must come back unchanged.
  for (const float radiusScale : {4.0f, INFINITY}) {
    const GlimoraZoomParam param = {8, 6, 50, radiusScale};
    EXPECT_TRUE(ImagesMatch(Render(source, param), source));
    EXPECT_TRUE(ImagesMatch(Render(source, param, SomeFaces(1, 1)), source));
  }
}

TEST_F(ZoomFilterKernel, ExtremeValuesLeaveAWhiteFrameWhite) {
  const Faces faces = {{1, INT_MIN, INT_MIN, INT_MIN + 9, INT_MIN + 9}, {1, -90, 0, -80, 9}};
  for (const int32_t option : {kZoomEverySample, kZoomAtHalfSize, kZoomAdaptive}) {
    ASSERT_EQ(handle->effect->SetOption(option), GlimoraStatus::kSuccess);
    // Any weighted mean of white is white, so another value would betray a stray read or a wrong
    // sum. By PlainHalve's rounding 5 x 5 shrinks to 2 x 2 and 3 x 2 to nothing.
    for (const Size size : {Size{5, 5}, Size{3, 2}}) {
      const TestImage white(size, FMT_NV21);
      FillPlane(LumaOf(white), 255);
      const GlimoraZoomParam param = {INT_MIN, INT_MAX, INT_MAX, 1};
      EXPECT_TRUE(ImagesMatch(Render(white, param, faces), white));
    }
  }
}

// A frame of this size is the half-size road's when `shrink` is 2.
TEST(ZoomFilterArguments, TheRampAndTheStepFollowTheFrame) {
  constexpr int kLengthsAtCorner[] = {8, 16, 32};  // Beyond the strength.
  constexpr int kSteps[] = {2, 4, 6};
  constexpr GlimoraZoomParam kParam = {100, 80, 21, 1.5f};
  for (const int faceCount : {0, 2}) {
    GlimoraZoomFilterEffect effect;
    const Faces faces = SomeFaces(faceCount, 1);
    ASSERT_EQ(effect.SetFaces(faces.data(), faceCount), GlimoraStatus::kSuccess);
    effect.SetParam(kParam);
    for (const auto& [frame, sizeClass] : kSizeClasses) {
      for (const int shrink : {1, 2}) {
        // Integer division: 21 becomes 10 for the half-size frame, and the steps 2, 4 and 6 become
        // 1, 2 and 3.
        const int strength = kParam.strength / shrink;
        const auto [width, height] = frame;
        const float toCorner = std::sqrt(static_cast<float>(width * width + height * height)) / 2;
        const float sharp = std::min(width, height) / 4 * kParam.radiusScale;
        const int atCorner = kLengthsAtCorner[sizeClass] + strength;
        const float slope = faceCount >= 2 ? strength / toCorner : atCorner / (toCorner - sharp);

        const ZoomFilterArguments arguments = effect.KernelArguments(frame, shrink);
        EXPECT_EQ(arguments.ramp.slope, slope) << frame;
        // The offset cancels the slope exactly at the sharp radius. With several faces the ramp
        // starts at the centre instead, hence 0.
        EXPECT_EQ(arguments.ramp.offset, faceCount >= 2 ? 0 : -(sharp * slope)) << frame;
        EXPECT_EQ(arguments.ramp.sharpRadius, sharp) << frame;
        EXPECT_EQ(arguments.step, kSteps[sizeClass] / shrink) << frame;
      }
    }
    // Changing the option takes effect on the next KernelArguments call, without setting the faces
    // or the parameters again.
    ASSERT_EQ(effect.SetOption(kZoomEverySample), GlimoraStatus::kSuccess);
    for (const auto& [frame, sizeClass] : kSizeClasses) {
      EXPECT_EQ(effect.KernelArguments(frame, 1).step, 1) << frame;
    }
  }
}

}  // namespace
}  // namespace luvolens::test
