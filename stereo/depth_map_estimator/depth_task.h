// The depth computation of one rectified stereo pair, and everything that it works on.
//
// The task runs on a pool beside the thread that posts it. From the post until it has seen
// kFinished (or has waited for the task), the poster writes nothing here and reads neither
// `taskDisparity`, `outcome` nor the history.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "common/geometry.h"
#include "common/image_desc.h"
#include "common/plane.h"
#include "common/workspace.h"

namespace luvolens {

// The stages need this many task pixels in each direction.
inline constexpr int kMinTaskSide = 9;

// How many disparities one run can tell apart.
inline constexpr int kMinLevels = 9;
inline constexpr int kMaxLevels = 64;

// Where the pixels of a 5 x 5 window lie relative to its centre, row by row.
using CensusOffsets = std::array<int32_t, 25>;

constexpr CensusOffsets MakeCensusOffsets(int pitch) {
  CensusOffsets offsets = {};
  for (int i = 0; i < 25; ++i) offsets[i] = (i / 5 - 2) * pitch + (i % 5 - 2);
  return offsets;
}

// The values that the poster goes on changing, as they were at the post.
struct TaskSnapshot {
  float blendWeight = 0;  // The share of the new map in the temporal filter.

  // The search range, in task pixels. At disparity d, what the left image shows at x lies at x - d
  // in the right one; for orientations 1 and 3 read y for x.
  int32_t dmin = 0;
  int32_t dmax = 0;

  float motionX = 0;  // Of the posted frame against the adopted one, in task pixels.
  float motionY = 0;

  constexpr int64_t levels() const { return int64_t{dmax} - dmin + 1; }
};

enum class TaskState : int32_t { kNonePosted = -1, kPending = 0, kFinished = 1 };

// Only a run that ends with kMapMade has touched `taskDisparity` and the history.
enum class TaskOutcome : int32_t {
  kMapMade,
  kInconsistent,      // The auxiliary lens looks covered.
  kOutOfMemory,       // For the matching. Stages that merely refine are skipped instead.
  kLevelsOutOfRange,  // Fewer than kMinLevels, or more than kMaxLevels.
};

struct DepthTask {
  // Set by KELVANE_AllocateTaskPlanes.
  Size taskSize;
  int32_t coarseFactorX = 0;  // Task pixels per pixel of the grid on which the matching runs.
  int32_t coarseFactorY = 0;
  int32_t mode = 0;  // 0, or 1 for a coarser grid, stronger smoothing and no temporal filter.
  CensusOffsets censusOffsetsL = {};
  CensusOffsets censusOffsetsR = {};

  // Filled by the poster.
  int32_t orientation = 0;  // 0..3, in quarter turns. With 1 and 3 the epipolar lines are columns.
  OwnedPlane<uint8_t> taskGrayL;
  OwnedPlane<uint8_t> taskGrayR;
  // Has room for three bytes a pixel; the poster sets the format. FMT_GRAY is served too, for those
  // who run the task themselves: the schedule hands over a gray frame spread over three channels.
  OwnedImage guideLeft;
  TaskSnapshot snapshot;

  // The temporal filter's memory of the last map made, on the coarse grid.
  OwnedPlane<uint8_t> histDisparity;
  OwnedPlane<Colour> histColour;

  // While set, there is no history. The task writes it only to clear it, so the poster may read it
  // at any time, provided that it waits for every task that it posts with the flag set.
  bool firstRun = true;

  // 256 / levels steps per disparity: up from 0 at dmin for orientations 1 and 2, down from 255 for
  // 0 and 3.
  OwnedPlane<uint8_t> taskDisparity;
  TaskOutcome outcome = TaskOutcome::kMapMade;

  // The scratch memory of a run, kept for the next one. It grows with the number of levels, and
  // may be released whenever no task runs.
  Workspace workspace;

  // The task's last write, with release ordering.
  std::atomic<TaskState> taskState = TaskState::kNonePosted;

  Size coarseSize() const {
    return {taskSize.width / coarseFactorX, taskSize.height / coarseFactorY};
  }
};

// Sets the task up for a size and a mode, with all planes zeroed. False when a side is below
// kMinTaskSide, the width is far above any working width, or memory runs out; the task must not be
// run then.
[[nodiscard]] bool KELVANE_AllocateTaskPlanes(DepthTask& task, Size taskSize, int32_t mode);

// A TaskFunction: `argument` points to the DepthTask.
void KELVANE_DepthMapTask(void* argument);

}  // namespace luvolens
