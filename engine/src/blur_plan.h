// Decides how much each disparity is blurred.
//
// Disparities are 8-bit levels; larger is nearer. A blur amount is a distance from the focus
// disparity, in levels, until the blur table turns it into a weight from 0, sharp, to 255.
#pragma once

#include <algorithm>
#include <cstdint>

#include "common/geometry.h"
#include "common/plane.h"
#include "engine/src/depth_contrast.h"
#include "engine/src/gauss_blur.h"
#include "engine/src/images.h"
#include "engine/src/settings.h"

namespace luvolens {

inline constexpr int kMaxBlurLevel = 100;

// The blur amounts that the nearest and the farthest part of the scene reach.
struct BlurRange {
  int focus = 0;  // The disparity that stays sharp.
  int nearRange = 0;
  int farRange = 0;

  // 0 when there is nothing to blur.
  int widest() const { return std::max(nearRange, farRange); }
  bool operator==(const BlurRange&) const = default;
};

struct BlurKernels {
  Kernel9 kernel9 = {};
  Kernel5 kernel5 = {};
};

// The median disparity of the 5 x 5 pixels around a point of the frame, which is `scale` times as
// large as `depth`. 0 when none of them lies inside.
int Engine_SampleFocusDepth(ConstPlane<uint8_t> depth, Point focus, float scale);

// A scene that spans fewer than `minRange` levels gets the ranges of one that spans so many, which
// keeps the noise of a flat scene from being taken for depth.
BlurRange PlanBlurRange(int focusDisparity, LevelRange scene, int minRange,
                        const BlurSettings& settings);

// Fills a map of the size of `depth`. Whole runs of 16 pixels from the start of a row are rounded
// to the nearest amount, the rest of the row down.
void Engine_BuildBlurAmountMap(ConstPlane<uint8_t> depth, Plane<uint8_t> map,
                               const BlurRange& range, const BlurSettings& settings);

// The weight of the blurred image for each blur amount. `blurLevel` is 1 to kMaxBlurLevel.
ByteTable BuildBlurTable(int range, int blurLevel, const BlurSettings& settings);

// The deeper the scene, in steps of stereo matching's search, the wider the kernels.
BlurKernels BuildBlurKernels(int spreadLevels, const BlurSettings& settings);

}  // namespace luvolens
