// What the disparity map tells about the faces and the depth of the scene.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "common/arithmetic.h"
#include "stereo/kelvane.h"
#include "stereo/src/kelvane_context.h"

namespace luvolens {
namespace {

constexpr int kMapValues = 256;
constexpr int kPresetStates = 4;
constexpr int kInFocusLevels = 1;  // A face may lie this far from the focus.
constexpr int kWidestRange = 254;
constexpr int kIgnoredShare = 10;  // A tenth of the map at either end does not count as depth.
constexpr int kFlatSpread = 1;     // In levels.
constexpr int kFlatSpreadWithFaces = 2;

int RangeOf(const KelvaneContext& context) {
  return KELVANE_GetDMax(context) - KELVANE_GetDMin(context);
}

// The map values per level, for a range that is not inverted.
int LevelStep(const KelvaneContext& context) {
  return std::max(kMapValues / (RangeOf(context) + 1), 1);
}

// `point` is in left-image pixels, and may lie outside.
int LevelAt(const KelvaneContext& context, Point point) {
  const ConstPlane<uint8_t> map = LumaOf(context.disparityOut);
  return map(std::clamp(point.x / context.downscaleFactor, 0, map.width() - 1),
             std::clamp(point.y / context.downscaleFactor, 0, map.height() - 1)) /
         LevelStep(context);
}

// In left-image pixels.
uint64_t LargestSmallFace(int leftWidth) {
  switch (leftWidth) {
    case 1920:
      return 15644;
    case 2224:
      return 20990;
    default:
      return 8800;
  }
}

bool HasLargeFace(const KelvaneFaceList& faces, int leftWidth) {
  for (int i = 0; i < faces.size(); ++i) {
    const Rect face = faces.rect(i);
    const uint64_t area = static_cast<uint64_t>(std::abs(face.width())) * std::abs(face.height());
    if (area > LargestSmallFace(leftWidth)) return true;
  }
  return false;
}

// How many bins can be passed before more than `limit` values are.
template <typename Bins>
int BinsWithin(Bins bin, int64_t limit) {
  int64_t passed = 0;
  for (int bins = 0; bins < kMapValues - 1; ++bins) {
    passed += *bin++;
    if (passed > limit) return bins;
  }
  return 0;
}

// The levels between the map's lowest and highest tenth.
int SpreadOf(ConstPlane<uint8_t> map, int levelStep) {
  std::array<int32_t, kMapValues> histogram = {};
  for (int y = 0; y < map.height(); ++y) {
    for (const uint8_t value : map.RowSpan(y)) ++histogram[value];
  }
  const int64_t ignored = map.area() / kIgnoredShare;
  const int low = BinsWithin(histogram.begin(), ignored);
  const int high = kMapValues - 1 - BinsWithin(histogram.rbegin(), ignored);
  return high / levelStep - low / levelStep;
}

}  // namespace

int32_t KELVANE_GetFaceFocusStates(const KelvaneContext& context, Point focus, FaceStates& states) {
  std::fill_n(states.begin(), kPresetStates, -1);
  if (!context.faces) return -1;

  const KelvaneFaceList faces = context.faces->list();
  for (int i = 0; i < faces.size(); ++i) {
    states[i] = RangeOf(context) >= 0 && std::abs(LevelAt(context, faces.rect(i).centre()) -
                                                  LevelAt(context, focus)) <= kInFocusLevels;
  }
  return faces.size();
}

int32_t KELVANE_GetDepthSpreadClass(const KelvaneContext& context) {
  if (!InRange(RangeOf(context), 0, kWidestRange)) return kSpreadFlat;

  const KelvaneFaceList faces = context.faces ? context.faces->list() : KelvaneFaceList{};
  if (HasLargeFace(faces, context.leftSize.width)) return kSpreadUsable;

  const int spread = SpreadOf(LumaOf(context.disparityOut), LevelStep(context));
  if (faces.size() == 0) return spread > kFlatSpread ? kSpreadUsable : kSpreadFlat;
  return spread > kFlatSpreadWithFaces ? kSpreadUsable : kSpreadFlatSmallFace;
}

}  // namespace luvolens
