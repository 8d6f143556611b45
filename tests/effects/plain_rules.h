// What the plain statements of the kernels' rules share, and the fixture that runs the kernels.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "effects/glimora.h"
#include "effects/src/handle.h"
#include "support/images.h"
#include "support/opencl.h"

namespace luvolens::test {

using Faces = std::vector<FaceRect>;

// The weighted mean of some pixels of a two-plane frame.
class PixelMean {
 public:
  explicit PixelMean(const ImageDesc& source) : source_(source) {}

  // A point outside the frame does not count. An odd last row or column borrows the nearest pair.
  void Add(int x, int y, int64_t weight = 1) {
    if (!SizeOf(source_).Contains({x, y})) return;
    const uint8_t* pair =
        &Clamped(PlaneOf(source_, 1), std::min(x & ~1, (source_.width & ~1) - 2), y / 2);
    sums_[0] += weight * LumaOf(source_)(x, y);
    sums_[1] += weight * pair[0];
    sums_[2] += weight * pair[1];
    total_ += weight;
  }

  // Without any weight nothing is written.
  void WriteTo(const ImageDesc& frame, int x, int y) const {
    if (total_ == 0) return;
    const auto mean = [&](int i) { return (sums_[i] + total_ / 2) / total_; };
    LumaOf(frame)(x, y) = mean(0);
    if (x % 2 == 1 || y % 2 == 1 || !SizeOf(frame).Contains({x + 1, y + 1})) return;
    PlaneOf(frame, 1)(x, y / 2) = mean(1);
    PlaneOf(frame, 1)(x + 1, y / 2) = mean(2);
  }

 private:
  const ImageDesc& source_;
  std::array<int64_t, 3> sums_ = {};
  int64_t total_ = 0;
};

inline TestImage CopyOf(const ImageDesc& frame) {
  TestImage copy(SizeOf(frame), frame.format);
  ImageDesc_CopyFrameRows(frame, copy);
  return copy;
}

// The share of the blur that the face ellipses leave to a pixel.
inline float PlainBlurRatio(const Faces& faces, int x, int y) {
  if (faces.size() < 2) return 1;
  const bool sideways = faces[0].code == 2 || faces[0].code == 3;
  float ratio = 1;
  for (size_t i = 0; i < std::min<size_t>(faces.size(), 4); ++i) {
    const Rect rect = faces[i].rect();
    const float semiX = (sideways ? 2.4f : 1.8f) * (rect.width() / 2);
    const float semiY = (sideways ? 1.8f : 2.4f) * (rect.height() / 2);
    const int dx = x - rect.centre().x;
    const int dy = y - rect.centre().y;
    const float sum = 1 / (semiX * semiX) * dx * dx + 1 / (semiY * semiY) * dy * dy;
    ratio = std::min(ratio, std::max(sum - 1, 0.0f));
  }
  return ratio;
}

// Small faces for a frame of about 48 x 32. The first has this code.
inline Faces SomeFaces(int count, int code) {
  Faces faces = {{code, 6, 6, 13, 11},
                 {1, 30, 4, 36, 12},
                 {2, 20, 20, 24, 26},
                 {3, 38, 22, 44, 26},
                 {4, 4, 22, 10, 28}};
  faces.resize(count);
  return faces;
}

// Frames on both sides of each step between the classes of size that the effects' constants
// follow. The class goes by the shorter side: below 2000 pixels, below 3000, or more.
struct SizeClassCase {
  Size frame;
  int sizeClass;
};
inline constexpr SizeClassCase kSizeClasses[] = {
    {{640, 480}, 0},   {{4000, 1999}, 0}, {{2000, 2000}, 1},
    {{2999, 5000}, 1}, {{3000, 3000}, 2}, {{4000, 3001}, 2},
};

// A device's sine or square root may be off in its last bit, and that now and then moves a sample
// to the next pixel. So one byte in 200 may differ; on noise, any fault of the rule changes more.
inline testing::AssertionResult FramesAgree(const ImageDesc& actual, const ImageDesc& expected) {
  for (const int index : {0, 1}) {
    const ConstPlane<uint8_t> plane = PlaneOf(actual, index);
    const ConstPlane<uint8_t> model = PlaneOf(expected, index);
    int differing = 0;
    for (int y = 0; y < plane.height(); ++y) {
      for (int x = 0; x < plane.width(); ++x) differing += plane(x, y) != model(x, y);
    }
    if (differing > plane.area() / 200) {
      return PlanesMatch(plane, model) << "; " << differing << " bytes differ in plane " << index;
    }
    if (!PaddingIsUnwritten(plane)) return testing::AssertionFailure() << "padding was written";
  }
  return testing::AssertionSuccess();
}

// A handle with an OpenCL effect selected.
template <int32_t kMode>
class ClEffectTest : public OpenClTest {
 protected:
  void SetUp() override {
    OpenClTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(GLIMORA_SetEffectMode(handle.get(), kMode), GlimoraStatus::kSuccess);
  }

  // The result has other pitches than the source, unless that has no padding.
  template <typename Param>
  TestImage Render(const ImageDesc& source, const Param& param, const Faces& faces = {},
                   const ImageDesc* mask = nullptr, int32_t threshold = 0) {
    TestImage result(SizeOf(source), source.format, 2 * (source.pitch[0] - source.width));
    EXPECT_EQ(GLIMORA_SetFaces(handle.get(), faces.data(), std::ssize(faces)),
              GlimoraStatus::kSuccess);
    EXPECT_EQ(GLIMORA_SetParam(handle.get(), &param), GlimoraStatus::kSuccess);
    EXPECT_EQ(GLIMORA_SetMask(handle.get(), &source, mask, threshold), GlimoraStatus::kSuccess);
    EXPECT_EQ(GLIMORA_Process(handle.get(), &source, mask, &result), GlimoraStatus::kSuccess);
    return result;
  }

  const OwnedGlimora handle = GLIMORA_Init();
};

}  // namespace luvolens::test
