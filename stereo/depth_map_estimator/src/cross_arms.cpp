#include "stereo/depth_map_estimator/src/cross_arms.h"

#include <algorithm>
#include <array>

#include "common/simd.h"

namespace luvolens {
namespace {

constexpr int kLongestArm = 254;
constexpr int kChannels = sizeof(Colour);
constexpr int kLanes = 16;

// The guide with each row split into its channels. Sixteen neighbours walk together until the last
// of them meets the edge, so the others read on into the next channel or into a spare row. Their
// arms are cut back afterwards.
class SplitGuide {
 public:
  SplitGuide(Workspace& workspace, ConstPlane<Colour> guide)
      : channels_(workspace.TakeZeroedPlane<uint8_t>(
            {std::max(guide.width(), 2 * kLanes), kChannels * guide.height() + 2})) {
    if (!channels_) return;
    const Plane<uint8_t> channels = channels_;
    for (int y = 0; y < guide.height(); ++y) {
      for (int x = 0; x < guide.width(); ++x) {
        const Colour colour = guide(x, y);
        for (int c = 0; c < kChannels; ++c) channels(x, 1 + kChannels * y + c) = colour[c];
      }
    }
  }

  explicit operator bool() const { return static_cast<bool>(channels_); }
  const uint8_t* At(int x, int y) const { return &channels_(x, 1 + kChannels * y); }
  int channelStep() const { return channels_.pitch(); }
  int rowStep() const { return kChannels * channels_.pitch(); }

 private:
  Plane<uint8_t> channels_;
};

// Sixteen neighbouring pixels, and the colours that count as theirs.
class Centres {
 public:
  Centres(const uint8_t* first, int channelStep, uint8_t tolerance)
      : first_(first), channelStep_(channelStep) {
    const U8x16 margin = hn::Set(kU8x16, tolerance);
    for (int c = 0; c < kChannels; ++c) {
      const U8x16 values = hn::LoadU(kU8x16, first + c * channelStep);
      lowest_[c] = hn::SaturatedSub(values, margin);
      spread_[c] = hn::Sub(hn::SaturatedAdd(values, margin), lowest_[c]);
    }
  }

  // How many steps of `step` bytes, up to `limit`, each pixel's colour lasts.
  HWY_INLINE U8x16 Walk(int step, int limit) const {
    const U8x16 zero = hn::Zero(kU8x16);
    U8x16 lengths = zero;
    U8x16 excess = zero;
    for (int i = 1; i <= limit; ++i) {
      for (int c = 0; c < kChannels; ++c) {
        // A value below the lowest wraps around to above the spread.
        const U8x16 values = hn::LoadU(kU8x16, first_ + i * step + c * channelStep_);
        excess = hn::Or(excess, hn::SaturatedSub(hn::Sub(values, lowest_[c]), spread_[c]));
      }
      const auto growing = hn::Eq(excess, zero);
      if (hn::AllFalse(kU8x16, growing)) break;
      lengths = hn::Sub(lengths, hn::VecFromMask(kU8x16, growing));
    }
    return lengths;
  }

 private:
  const uint8_t* first_;
  int channelStep_;
  std::array<U8x16, kChannels> lowest_;
  std::array<U8x16, kChannels> spread_;
};

}  // namespace

bool CostAgg_CrossArms(Workspace& workspace, ConstPlane<Colour> guide, int armLimit,
                       uint8_t tolerance, Plane<Arms> arms) {
  const Workspace::Scope scope(workspace);
  const SplitGuide split(workspace, guide);
  if (!split) return false;

  const int limit = std::min(armLimit, kLongestArm);
  const Point last = {guide.width() - 1, guide.height() - 1};
  for (int y = 0; y <= last.y; ++y) {
    for (int x = 0; x <= last.x; x += kLanes) {
      const Centres centres(split.At(x, y), split.channelStep(), tolerance);
      std::array<Arms, kLanes> found;
      hn::StoreInterleaved4(centres.Walk(-1, std::min(limit, x + kLanes - 1)),
                            centres.Walk(1, std::min(limit, last.x - x)),
                            centres.Walk(-split.rowStep(), std::min(limit, y)),
                            centres.Walk(split.rowStep(), std::min(limit, last.y - y)), kU8x16,
                            reinterpret_cast<uint8_t*>(found.data()));

      for (int column = x; column <= std::min(x + kLanes - 1, last.x); ++column) {
        Arms& cross = arms(column, y) = found[column - x];
        cross.left = std::min<int>(cross.left, column);
        cross.right = std::min<int>(cross.right, last.x - column);
      }
    }
  }
  return true;
}

}  // namespace luvolens
