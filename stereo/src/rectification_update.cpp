#include "stereo/src/rectification_update.h"

#include <algorithm>

#include "stereo/src/compose_map.h"

namespace luvolens {
namespace {

// A range from the matches is padded by about this much at either end.
constexpr int kMatchPadding = 18;

// The video mode pads by a third of what the matches span instead, and a little more.
constexpr int kSpanPerPadding = 3;
constexpr int kLeastPadding = 2;

constexpr int kLeastDetailSpan = 35;

// Replaces `homography` by the whole mapping, and returns its inverse.
Matrix3 Compose(const CameraMaps& base, const CameraMaps& composed, Matrix3& homography,
                const Composition& composition) {
  homography = ComposeMap(base.x, base.y, composed.x, composed.y, homography, composition);
  return Inverse3(homography);
}

}  // namespace

void FitSearchRange(OnlineRectification& state, int32_t mode) {
  if (mode == kKelvaneVideoMode) {
    const int last = state.dmax - kMatchPadding;
    const int first = state.dmin + kMatchPadding;
    const int padding = (last - first) / kSpanPerPadding + kLeastPadding;
    state.dmin = first - padding;
    state.dmax = last + padding;
  } else {
    state.dmax = std::max(state.dmax, state.dmin + kLeastDetailSpan);
  }
  state.dmax = std::min(state.dmax, state.dmin + kMaxLevels - 1);
  state.levels = state.dmax - state.dmin + 1;
}

RectificationUpdate KELVANE_UpdateRectification(KelvaneContext& context,
                                                ConstPlane<uint8_t> leftGray,
                                                ConstPlane<uint8_t> rightGray) {
  OnlineRectification& state = context.rectification;
  const int32_t orientation = context.task.orientation;
  if (!KELVANE_OnlineRectify(state, leftGray, rightGray, orientation, context.mode)) {
    return RectificationUpdate::kOnlineRectifyFailed;
  }

  state.rectifyInvL =
      Compose(context.baseMaps.left, context.maps.left, state.rectifyL, {orientation});
  state.rectifyInvR = Compose(context.baseMaps.right, context.maps.right, state.rectifyR,
                              {orientation, {1 / state.zoomX, 1 / state.zoomY}});
  FitSearchRange(state, context.mode);
  return RectificationUpdate::kSuccess;
}

}  // namespace luvolens
