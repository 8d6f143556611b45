/*
 * Fills a connected region run by run, with a stack of segments instead of recursion. The seed's
 * run is pushed once for each of the two rows beside it. Each segment taken from the stack has its
 * next row searched for unfilled runs, which are filled at once and pushed in turn, until the
 * stack is empty or cannot grow.
 */
#include "effects/src/flood_fill.h"

#include <algorithm>
#include <utility>

namespace luvolens {
namespace {

constexpr int64_t kFirstCapacity = 256;

class Fill {
 public:
  Fill(Plane<uint8_t> plane, uint8_t from, uint8_t to, Buffer<FillSegment>& segments,
       Connectivity connectivity)
      : plane_(plane),
        from_(from),
        to_(to),
        reach_(connectivity == Connectivity::kEight ? 1 : 0),
        segments_(segments) {}

  FillResult From(Point seed) {
    result_.bounds = {seed.x, seed.y, seed.x, seed.y};
    const FillSegment first = FillRun(seed, 1);
    Push(first);
    Push({first.left, first.right, first.y, -1});
    while (pending_ > 0 && result_.status == GlimoraStatus::kSuccess)
      SearchBeside(segments_[--pending_]);
    return result_;
  }

 private:
  FillSegment FillRun(Point inside, int direction) {
    uint8_t* row = plane_.Row(inside.y);
    int left = inside.x;
    int right = inside.x;
    while (left > 0 && row[left - 1] == from_) --left;
    while (right < plane_.width() - 1 && row[right + 1] == from_) ++right;
    // A filled pixel no longer equals `from_`, so it is not found again. This is what ends the
    // search, and why `to_` must differ from `from_`.
    std::fill(row + left, row + right + 1, to_);

    const Rect& box = result_.bounds;
    result_.bounds = {std::min(box.left, left), std::min(box.top, inside.y),
                      std::max(box.right, right), std::max(box.bottom, inside.y)};
    result_.area += right - left + 1;
    return {left, right, inside.y, direction};
  }

  void SearchBeside(FillSegment parent) {
    const int y = parent.y + parent.direction;
    const int last = std::min(parent.right + reach_, plane_.width() - 1);
    for (int x = std::max(parent.left - reach_, 0); x <= last; ++x) {
      if (plane_(x, y) != from_) continue;
      const FillSegment run = FillRun({x, y}, parent.direction);
      Push(run);
      // Where the run overhangs its parent, the region may turn back.
      if (run.left < parent.left) Push({run.left, parent.left - 1, y, -parent.direction});
      // With a parent of [10, 20] and a run of [5, 30], the columns [5, 9] and [21, 30] are pushed
      // to search the parent's row.
      if (run.right > parent.right) Push({parent.right + 1, run.right, y, -parent.direction});
      x = run.right;
    }
  }

  void Push(FillSegment segment) {
    // `left` is a column of a filled run, so only the row can lie outside. SearchBeside relies on
    // this test when it reads that row.
    if (!plane_.size().Contains({segment.left, segment.y + segment.direction})) return;
    if (pending_ < segments_.size() || Grow()) {
      segments_[pending_++] = segment;
    } else {
      result_.status = GlimoraStatus::kOutOfMemory;
    }
  }

  bool Grow() {
    // A full scratch of 100 grows to 256, and one of 256 to 512. If that fails, the old buffer
    // stays.
    auto larger = Buffer<FillSegment>::Allocate(std::max(kFirstCapacity, 2 * int64_t{pending_}));
    if (!larger) return false;
    std::ranges::copy(segments_.span(), larger.data());
    segments_ = std::move(larger);
    return true;
  }

  const Plane<uint8_t> plane_;
  const uint8_t from_;
  const uint8_t to_;
  const int reach_;  // How far beyond its ends a run touches the next row.
  Buffer<FillSegment>& segments_;
  int pending_ = 0;
  FillResult result_;
};

}  // namespace

FillResult GlimoraFloodFill(Plane<uint8_t> plane, Point seed, uint8_t value,
                            Buffer<FillSegment>& segments, Connectivity connectivity) {
  if (!plane.size().Contains(seed) || plane(seed.x, seed.y) == value)
    return {GlimoraStatus::kBadInput, 0, {}};
  return Fill(plane, plane(seed.x, seed.y), value, segments, connectivity).From(seed);
}

}  // namespace luvolens
