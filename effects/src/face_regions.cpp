/*
 * Marks pixels close to the subject as subject too, within a box about each face. The box is
 * worked out for each axis from the face's code and cut to the frame, and a distance map decides
 * which pixels in it change.
 */
#include "effects/src/face_regions.h"

#include <algorithm>

#include "common/arithmetic.h"

namespace luvolens {
namespace {

constexpr int32_t kHeadUp = 1;
constexpr int32_t kHeadLeft = 2;
constexpr int32_t kHeadRight = 3;
constexpr int32_t kHeadDown = 4;

// Where the top of the head points, along one axis of the frame.
enum class Crown { kAcross, kTowardLow, kTowardHigh };

Crown CrownOf(int32_t code, int32_t lowCode, int32_t highCode) {
  if (code == lowCode) return Crown::kTowardLow;
  return code == highCode ? Crown::kTowardHigh : Crown::kAcross;
}

// The pixels [begin, end) of an axis of `extent` pixels that the region of a face covers.
RowRange RegionAlong(int extent, int32_t faceCentre, int64_t faceLength, float scale, Crown crown) {
  const int64_t centre = TruncateToInt(scale * static_cast<float>(faceCentre));
  const int64_t length = TruncateToInt(scale * static_cast<float>(faceLength));
  // The box reaches further toward the crown than away from it: with a centre of 100, a length of
  // 60 and kTowardLow on an axis of 200 pixels, it reaches 90 toward 0 and 40 the other way, which
  // gives [10, 141).
  const auto reach = [&](Crown side) {
    if (crown == Crown::kAcross) return length;
    return crown == side ? 3 * length / 2 : 2 * length / 3;
  };
  return {std::clamp(SaturateToInt(centre - reach(Crown::kTowardLow)), 0, extent),
          std::clamp(SaturateToInt(centre + reach(Crown::kTowardHigh) + 1), 0, extent)};
}

}  // namespace

void GrowFaceRegions(Plane<uint8_t> mask, ConstPlane<uint8_t> distances,
                     std::span<const FaceRect> faces, float scale, int growth) {
  for (const FaceRect& face : faces) {
    scale *= face.weight;
    if (!InRange(face.code, kHeadUp, kHeadDown)) continue;

    const Rect rect = face.rect();
    const auto [left, right] = RegionAlong(mask.width(), rect.centre().x, rect.width(), scale,
                                           CrownOf(face.code, kHeadLeft, kHeadRight));
    const auto [top, bottom] = RegionAlong(mask.height(), rect.centre().y, rect.height(), scale,
                                           CrownOf(face.code, kHeadUp, kHeadDown));
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        // Only the mask is written and the distances stay, so overlapping boxes do not widen the
        // subject twice. A distance of 0 is the subject itself.
        if (InRange<int>(distances(x, y), 1, growth)) mask(x, y) = 0;
      }
    }
  }
}

}  // namespace luvolens
