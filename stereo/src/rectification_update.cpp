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
    // `first` and `last` bound the matches. Where the padded range would hold more than kMaxLevels
    // levels, the padding gives way before any match does: what room is left goes half to either
    // end, and matches that need more levels than that keep their far end, the least disparity.
    const int first = state.dmin + kMatchPadding;
    const int last = state.dmax - kMatchPadding;
    const int span = last - first;
    const int padding = span / kSpanPerPadding + kLeastPadding;
    if (span + 2 * padding < kMaxLevels) {
      state.dmin = first - padding;
      state.dmax = last + padding;
    } else if (span < kMaxLevels) {
      state.dmin = first - (kMaxLevels - 1 - span) / 2;
      state.dmax = state.dmin + kMaxLevels - 1;
    } else {
      state.dmin = first;
      state.dmax = first + kMaxLevels - 1;
    }
  } else {
    state.dmax = std::max(state.dmax, state.dmin + kLeastDetailSpan);
    state.dmax = std::min(state.dmax, state.dmin + kMaxLevels - 1);
  }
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
