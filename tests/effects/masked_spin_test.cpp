/*
 * Compares the two masked spins with a slow reference that computes every pixel on its own. For
 * each pixel the reference derives an angle from the mask's depth and the distance to the centre,
 * then averages samples along the arc. The two effects share the angle but walk the arc
 * differently, so each has its own method. Further tests check the refusal of packed frames and
 * the arguments passed to the kernels.
 */
#include <cmath>
#include <numbers>
#include <utility>

#include "effects/src/masked_spin_effects.h"
#include "plain_masks.h"
#include "plain_rules.h"

namespace luvolens::test {
namespace {

// Both spins' rules, for a BarMask, frames below 2000 pixels and angles below 180 degrees.
class PlainMaskedSpin {
 public:
  // The source is kept by reference and must outlive this object. The subject is found at the
  // mask's own size, and only then scaled to the frame.
  PlainMaskedSpin(const ImageDesc& source, const ImageDesc& mask, GlimoraSpinParam param,
                  int growth)
      : source_(source),
        param_(param),
        fullAngle_(static_cast<float>(param.angle * (std::numbers::pi / 180))),
        depth_(Resized(LumaOf(mask), SizeOf(source))),
        subject_(Resized(PlainSubject(LumaOf(mask), kBarThreshold, growth), SizeOf(source))) {}

  TestImage Live() const {
    return Draw([&](PixelMean& mean, Point p, float r, float angle) {
      // The arc's length in pixels. With r = 20 and an angle of 0.5 it is 10, giving ten pairs of
      // samples one pixel apart; with r = 40 it is 20, giving ten pairs two pixels apart.
      const float length = r * angle;
      const int step = length >= 15 ? 2 : 1;
      // angle / length is 1 / r, one pixel of arc. At the centre this is no usable number, but the
      // length is then 0 and the loop does not run.
      const float cosine = std::cos(angle / length * step);
      const float sine = std::sin(angle / length * step);
      float dx = p.x - param_.cx;
      float dy = p.y - param_.cy;
      mean.Add(p.x, p.y, 4);
      for (int k = step; k <= static_cast<int>(length + 0.5f); k += step) {
        // Turns the offset by one step. std::exchange yields the old dx while storing the new one,
        // and dy is assigned last, so both use the old pair.
        dy = dy * cosine + std::exchange(dx, dx * cosine - dy * sine) * sine;
        const float x = dx + param_.cx;
        const float y = dy + param_.cy;
        Sample(mean, p, x, y);
        // The sample's reflection through the pixel itself; it is not taken from the circle on the
        // other side.
        Sample(mean, p, p.x - (x - p.x), p.y - (y - p.y));
      }
    });
  }

  // The middle sample lies right on a pixel's corner, so the last bit of a sine decides which of
  // four pixels it is. `nudge` picks one.
  TestImage Buffered(Point nudge) const {
    constexpr double kHair = 1e-5;
    const TestPlane<> distances = PlainDistances(subject_);
    return Draw([&](PixelMean& mean, Point p, float r, float angle) {
      const float share = distances(p.x, p.y) / 16.0f;
      // Softens the border: at a distance of 4 the share is 0.25, so the angle is a quarter of its
      // own value plus 0.075 of the full one. From 16 on it is unchanged, and towards the subject
      // it nears the tenth used there.
      if (!IsSubject(p) && share <= 1) angle = angle * share + 0.1f * fullAngle_ * (1 - share);
      // Also keeps i / radius below from dividing by zero at the centre.
      if (r * angle == 0) return;
      const int reach = static_cast<int>(r * angle + 0.5f);
      const double radius = std::hypot(p.x - param_.cx, p.y - param_.cy);
      for (int i = -reach; i <= reach; ++i) {
        // Each i is one pixel of arc, and 0 is the pixel itself.
        const double bearing = std::atan2(p.y - param_.cy, p.x - param_.cx) + i / radius;
        Sample(mean, p, radius * std::cos(bearing) + param_.cx + kHair * nudge.x,
               radius * std::sin(bearing) + param_.cy + kHair * nudge.y);
      }
    });
  }

 private:
  // Samples may fall outside the frame, so the bounds are tested before reading. Scaling can leave
  // values between subject and background; up to 10 counts as subject.
  bool IsSubject(Point p) const { return subject_.size().Contains(p) && subject_(p.x, p.y) <= 10; }

  void Sample(PixelMean& mean, Point p, double x, double y) const {
    // Truncates towards zero, so -0.5 becomes 0.
    const Point q = {static_cast<int>(x), static_cast<int>(y)};
    mean.Add(q.x, q.y, IsSubject(p) && IsSubject(q) ? 4 : 1);
  }

  template <typename SumArc>
  TestImage Draw(SumArc sumArc) const {
    // The division is done in integers: a shorter side of 33 gives 16, then 80 / 4 = 20, and a
    // radius of 12.
    const float inner = 0.6f * (std::min(source_.width, source_.height) / 2 * 5 / 4);
    const float sharp = 0.8f * inner;
    // Pixels skipped below keep the source's values.
    TestImage result = CopyOf(source_);
    for (int y = 0; y < source_.height; ++y) {
      for (int x = 0; x < source_.width; ++x) {
        // Adding 0.0f makes the second argument a float too, which selects the float overload.
        const float r = std::hypot(static_cast<float>(x - param_.cx), y - param_.cy + 0.0f);
        // Rounds up in steps of ten: 1 above the threshold gives level 1, 25 above gives (25 + 9)
        // / 10 = 3, and anything at or below it gives 0.
        const int level = std::max(depth_(x, y) - kBarThreshold + 9, 0) / 10;
        float angle = fullAngle_ * level / 10;
        if (IsSubject({x, y})) {
          if (r <= sharp) continue;
          // Rises from 0 at the sharp radius to a tenth of the full angle at the inner one, and
          // stays there.
          angle = r < inner ? fullAngle_ * 0.1f * (r - sharp) / (inner - sharp) : fullAngle_ * 0.1f;
        }
        PixelMean mean(source_);
        sumArc(mean, {x, y}, r, angle);
        mean.WriteTo(result, x, y);
      }
    }
    return result;
  }

  const ImageDesc& source_;
  GlimoraSpinParam param_;
  float fullAngle_;
  TestPlane<> depth_;
  TestPlane<> subject_;
};

// Covers a plain case, a centre outside the frame with padded rows, a mask smaller than an
// odd-sized frame, and a tiny frame with a larger mask.
constexpr struct {
  Size size;
  int padding;
  Size maskSize;
  GlimoraSpinParam param;
} kCases[] = {
    {{48, 32}, 0, {48, 32}, {24, 12, 70}},
    {{47, 33}, 3, {47, 33}, {-1, -1, 50}},
    {{45, 31}, 0, {21, 17}, {20, 9, 40}},
    {{2, 2}, 0, {9, 5}, {5, 0, 90}},
};

using LiveSpinKernel = ClEffectTest<GLIMORA_EFFECT_LIVE_SPIN>;

TEST_F(LiveSpinKernel, EqualsThePlainRule) {
  for (const auto& [size, padding, maskSize, param] : kCases) {
    const TestImage source = NoiseImage(size, FMT_NV21, padding);
    const TestImage mask = BarMask(maskSize, padding);
    EXPECT_TRUE(FramesAgree(Render(source, param, {}, &mask, kBarThreshold),
                            PlainMaskedSpin(source, mask, param, 0).Live()))
        << size;
  }
}

using SpinBlurWithBufferKernel = ClEffectTest<GLIMORA_EFFECT_SPIN_BLUR_WITH_BUFFER>;

TEST_F(SpinBlurWithBufferKernel, EqualsThePlainRule) {
  for (const auto& [size, padding, maskSize, param] : kCases) {
    const TestImage source = NoiseImage(size, FMT_NV12, padding);
    const TestImage mask = BarMask(maskSize, padding);
    const TestImage actual = Render(source, param, {}, &mask, kBarThreshold);

    // Each byte is held against whichever of the four outcomes it equals, if any.
    const PlainMaskedSpin rule(source, mask, param, 2);
    const TestImage expected = rule.Buffered({1, 1});
    for (const Point nudge : {Point{-1, 1}, Point{1, -1}, Point{-1, -1}}) {
      const TestImage other = rule.Buffered(nudge);
      for (const int index : {0, 1}) {
        Paint(PlaneOf(expected, index), [&](int x, int y) {
          // Decided byte by byte, since neighbouring pixels may round differently. A byte that
          // fits none of the outcomes keeps a wrong value and fails the comparison.
          const bool fits = PlaneOf(other, index)(x, y) == PlaneOf(actual, index)(x, y);
          return PlaneOf(fits ? other : expected, index)(x, y);
        });
      }
    }
    EXPECT_TRUE(FramesAgree(actual, expected)) << size;
  }
}

TEST_F(SpinBlurWithBufferKernel, APackedFrameIsCopiedAndRefused) {
  for (const uint32_t format : {FMT_BGR24, FMT_PACKED24}) {
    const TestImage source = NoiseImage({6, 4}, format);
    const TestImage mask = BarMask({6, 4});
    TestImage result({6, 4}, format);
    EXPECT_EQ(GLIMORA_Process(handle.get(), &source, &mask, &result), GlimoraStatus::kNotSupported);
    EXPECT_TRUE(ImagesMatch(result, source));

    // With a negative pitch there is no sound row to copy, yet the answer has to remain
    // kNotSupported.
    ImageDesc malformed = source;
    malformed.pitch[0] = -1;
    EXPECT_EQ(GLIMORA_Process(handle.get(), &malformed, &mask, &result),
              GlimoraStatus::kNotSupported);
  }
}

TEST(MaskedSpinArguments, TheBufferAndTheStepGrowWithTheFrame) {
  constexpr int kBufferWidths[] = {16, 32, 64};
  constexpr int kSteps[] = {1, 2, 3};
  GlimoraSpinBlurWithBufferEffect effect;
  // The class serves as an index into both tables, so it must be 0, 1 or 2.
  for (const auto& [frame, sizeClass] : kSizeClasses) {
    const MaskedSpinArguments arguments = effect.KernelArguments(frame);
    EXPECT_EQ(arguments.bufferWidth, kBufferWidths[sizeClass]) << frame;
    EXPECT_EQ(arguments.step, kSteps[sizeClass]) << frame;
  }
}

TEST(MaskedSpinArguments, TheSubjectIsSharpWithinFourFifthsOfTheInnerRadius) {
  const TestImage source = NoiseImage({640, 480}, FMT_NV21);
  const TestImage mask = BarMask({640, 480});
  GlimoraLiveSpinEffect effect;
  ASSERT_EQ(effect.SetMask(&source, &mask, kBarThreshold), GlimoraStatus::kSuccess);
  const MaskedSpinArguments arguments = effect.KernelArguments({640, 480});
  // 480 / 2 * 5 / 4 = 300, of which 0.6 is 180; four fifths of that is 144.
  EXPECT_EQ(arguments.innerRadius, 180);
  EXPECT_EQ(arguments.sharpRadius, 144);
}

}  // namespace
}  // namespace luvolens::test
