/*
 * Labels regions through a plane that first holds run numbers and in the end the labels. Runs are
 * numbered row by row, those of equal value that touch across two rows are merged in a disjoint
 * set, and each set takes the next label when its first run comes up. The rows 5 5 7 and 5 7 7
 * give runs 0 0 1 and 2 3 3, then labels 1 1 2 and 1 2 2.
 */
#include "stereo/depth_map_estimator/src/region_labels.h"

#include <utility>

#include "common/memory.h"
#include "stereo/depth_map_estimator/src/disjoint_set.h"

namespace luvolens {
namespace {

// A run is a stretch of equal values within a row. Returns how many there are.
int NumberRuns(ConstPlane<uint8_t> map, Plane<int32_t> runs) {
  int run = -1;
  for (int y = 0; y < map.height(); ++y) {
    // No byte equals -1, so every row starts a new run.
    int previous = -1;
    for (int x = 0; x < map.width(); ++x) {
      const int value = map(x, y);
      run += value != previous;
      runs(x, y) = run;
      previous = value;
    }
  }
  return run + 1;
}

void JoinTouchingRuns(ConstPlane<uint8_t> map, ConstPlane<int32_t> runs, DisjointSet& set) {
  for (int y = 1; y < map.height(); ++y) {
    int sharedValue = -1;  // Of the two rows in the previous column, whose runs are joined already.
    for (int x = 0; x < map.width(); ++x) {
      const int value = map(x, y) == map(x, y - 1) ? map(x, y) : -1;
      if (std::exchange(sharedValue, value) == value || value < 0) continue;
      const int lower = DisjointSet_Find(set, runs(x, y));
      const int upper = DisjointSet_Find(set, runs(x, y - 1));
      if (lower != upper) DisjointSet_Join(set, lower, upper);
    }
  }
}

}  // namespace

int Label_EqualRegions(Workspace& workspace, ConstPlane<uint8_t> map, Plane<int32_t> labels) {
  const int runCount = NumberRuns(map, labels);
  const Workspace::Scope scope(workspace);
  const std::span<int32_t> runLabels = workspace.TakeZeroed<int32_t>(runCount);
  DisjointSet set = DisjointSet_Create(workspace, runCount);
  if (runLabels.empty() || set.elements.empty()) return 0;

  JoinTouchingRuns(map, labels, set);
  int next = 1;
  for (int run = 0; run < runCount; ++run) {
    // Zero means not yet labelled. The root's slot is filled at the first run of its set, even
    // when the root itself comes later.
    int32_t& rootLabel = runLabels[DisjointSet_Find(set, run)];
    if (rootLabel == 0) rootLabel = next++;
    runLabels[run] = rootLabel;
  }
  for (int y = 0; y < labels.height(); ++y) {
    for (int32_t& label : labels.RowSpan(y)) label = runLabels[label];
  }
  return next;
}

}  // namespace luvolens
