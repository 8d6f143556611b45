/*
 * Edits a mask by flood fills with a third value. Each region is marked while it is measured, so
 * the scan does not measure it again, and an unwanted one is filled a second time with background.
 * A last pass over the mask turns the marks back into subject. RegionEditor holds the mask, the
 * fill's segments and the first failure, which that last pass returns.
 */
#include "effects/src/mask_regions.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace luvolens {
namespace {

constexpr uint8_t kSubject = 0;
constexpr uint8_t kMarked = 1;  // Subject whose region has been measured.
constexpr uint8_t kBackground = 255;

struct Region {
  Point seed;
  int64_t area = 0;
};

// Marks and removes the regions of one mask. The first fill that fails ends the work.
class RegionEditor {
 public:
  RegionEditor(Plane<uint8_t> mask, Connectivity connectivity)
      : mask_(mask), connectivity_(connectivity) {}

  // Calls visit(point) in row order for each subject pixel that is unmarked when its turn comes.
  template <typename Visit>
  void ForEachSeed(Visit visit) {
    for (int y = 0; y < mask_.height(); ++y) {
      const uint8_t* row = mask_.Row(y);
      for (int x = 0; x < mask_.width(); ++x) {
        // Reads the mask afresh for each pixel, because `visit` fills regions while the scan is
        // under way.
        if (row[x] == kSubject) visit(Point{x, y});
      }
    }
  }

  Region Mark(Point seed) { return {seed, Fill(seed, kMarked)}; }

  void Remove(Region region) {
    // An area of 0 means a failed fill or a region that was never set, whose seed must not be
    // used.
    if (region.area > 0) Fill(region.seed, kBackground);
  }

  GlimoraStatus KeepMarked() {
    // Subject pixels that were never marked pass through as subject. The regions near the centre,
    // which are skipped unmeasured, survive this way.
    return Finish([](uint8_t value) { return value == kMarked ? kSubject : value; });
  }

  GlimoraStatus KeepOnlyMarked() {
    return Finish([](uint8_t value) { return value == kMarked ? kSubject : kBackground; });
  }

 private:
  int64_t Fill(Point seed, uint8_t value) {
    // After a failure the mask stays as it is and each further region counts as empty, so the scan
    // runs out without more fills.
    if (status_ != GlimoraStatus::kSuccess) return 0;
    const FillResult result = GlimoraFloodFill(mask_, seed, value, segments_, connectivity_);
    status_ = result.status;
    return result.area;
  }

  template <typename Rule>
  GlimoraStatus Finish(Rule rule) {
    for (int y = 0; y < mask_.height(); ++y) {
      std::ranges::transform(mask_.RowSpan(y), mask_.Row(y), rule);
    }
    return status_;
  }

  const Plane<uint8_t> mask_;
  const Connectivity connectivity_;
  Buffer<FillSegment> segments_;
  GlimoraStatus status_ = GlimoraStatus::kSuccess;
};

}  // namespace

GlimoraStatus GlimoraRemoveSmallRegions(Plane<uint8_t> mask, Point centre, int halfSide,
                                        int64_t areaLimit, Connectivity connectivity) {
  RegionEditor editor(mask, connectivity);
  editor.ForEachSeed([&](Point seed) {
    const int64_t fromCentre =
        std::max(std::abs(int64_t{seed.x} - centre.x), std::abs(int64_t{seed.y} - centre.y));
    // Skips the pixel, not its region. With a half side of 10, a region that reaches 11 pixels
    // from the centre gets its seed there and is measured whole, including the part within the
    // square.
    if (fromCentre <= halfSide) return;
    const Region region = editor.Mark(seed);
    if (region.area <= areaLimit) editor.Remove(region);
  });
  return editor.KeepMarked();
}

GlimoraStatus GlimoraKeepMainRegion(Plane<uint8_t> mask, Point centre, int64_t areaLimit,
                                    Connectivity connectivity) {
  RegionEditor editor(mask, connectivity);
  Region kept;
  if (mask.size().Contains(centre) && mask(centre.x, centre.y) == kSubject) {
    kept = editor.Mark(centre);
    // The other regions are still unmarked here, so they are dropped without being measured.
    if (kept.area > areaLimit) return editor.KeepOnlyMarked();
  }
  editor.ForEachSeed([&](Point seed) {
    const Region region = editor.Mark(seed);
    // The loser of each comparison is removed. For areas 5, 9 and 9 without a central region, the
    // first is kept, the second replaces it and the 5 goes, and the third goes because it is not
    // larger.
    editor.Remove(region.area > kept.area ? std::exchange(kept, region) : region);
  });
  return editor.KeepMarked();
}

}  // namespace luvolens
