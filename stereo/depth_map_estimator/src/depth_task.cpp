#include "stereo/depth_map_estimator/depth_task.h"

#include <algorithm>

#include "common/arithmetic.h"
#include "common/plane_statistics.h"
#include "platform/kelbrix.h"
#include "stereo/depth_map_estimator/src/bilateral_solver.h"
#include "stereo/depth_map_estimator/src/census.h"
#include "stereo/depth_map_estimator/src/cost_aggregation.h"
#include "stereo/depth_map_estimator/src/domain_transform.h"
#include "stereo/depth_map_estimator/src/edge_smooth.h"
#include "stereo/depth_map_estimator/src/image_process.h"
#include "stereo/depth_map_estimator/src/matching_cost.h"
#include "stereo/depth_map_estimator/src/median.h"
#include "stereo/depth_map_estimator/src/quantisation.h"
#include "stereo/depth_map_estimator/src/segment_refine.h"
#include "stereo/depth_map_estimator/src/semi_global_matching.h"
#include "stereo/depth_map_estimator/src/temporal_filter.h"

namespace luvolens {
namespace {

// The scene on the grid of the matching.
struct CoarseView {
  Plane<uint8_t> gray;
  Plane<Colour> colours;
  Plane<uint8_t> map;  // Levels after the matching, map values from the quantisation on.
  Plane<uint8_t> confidence;
};

// Everything that a run works on, but for the short-lived copies of its steps, in one block.
struct RunPlanes {
  Plane<uint32_t> censusLeft;
  Plane<uint32_t> censusRight;
  CostVolume costs;
  CoarseView coarse;
};

// Lays the planes of a run out one after another in `block`, and returns the bytes that they take.
// A null block is only measured.
int64_t LayOutRun(const DepthTask& task, int levels, uint8_t* block, RunPlanes& planes) {
  constexpr int kAlignment = 64;  // From the block's start, which the allocator aligns to 8 only.
  int64_t end = 0;
  const auto next = [&](int64_t bytes) {
    const int64_t start = (end + kAlignment - 1) / kAlignment * kAlignment;
    end = start + bytes;
    return block == nullptr ? nullptr : block + start;
  };
  const auto place = [&]<typename T>(Plane<T>& plane, Size size) {
    plane = {reinterpret_cast<T*>(next(size.area() * int64_t{sizeof(T)})), size};
  };

  const Size coarse = task.coarseSize();
  place(planes.censusLeft, task.taskSize);
  place(planes.censusRight, task.taskSize);
  planes.costs = CostVolume::Over(next(CostVolume::Bytes(coarse, levels)), coarse, levels);
  place(planes.coarse.gray, coarse);
  place(planes.coarse.colours, coarse);
  place(planes.coarse.map, coarse);
  place(planes.coarse.confidence, coarse);
  return end;
}

// False when memory runs out. The block is kept for the runs that follow.
bool PrepareRun(DepthTask& task, int levels, RunPlanes& planes) {
  if (!task.runBlock.Reserve(LayOutRun(task, levels, nullptr, planes))) return false;
  LayOutRun(task, levels, task.runBlock.data(), planes);
  return true;
}

bool IsInconsistent(const DepthTask& task) {
  constexpr int kFlatDeviation = 19;
  return LooksCovered(MeasurePlane(task.taskGrayL), MeasurePlane(task.taskGrayR), kFlatDeviation);
}

bool ShrinkGuide(const ImageDesc& guide, Plane<Colour> colours, int factor) {
  ImageDesc shrunk = {};
  shrunk.width = colours.width();
  shrunk.height = colours.height();
  shrunk.plane[0] = reinterpret_cast<uint8_t*>(colours.data());
  return DownScale_Color(guide, shrunk, factor) == kOk;
}

// The costs of the first and the last coarse row are 0; no match is made there.
bool ComputeCosts(const DepthTask& task, RunPlanes& planes) {
  CostVolume& costs = planes.costs;
  const CostSearch search = {.coarseFactorX = task.coarseFactorX,
                             .coarseFactorY = task.coarseFactorY,
                             .alongColumns = task.orientation == 1 || task.orientation == 3,
                             .dmax = task.snapshot.dmax};
  const int lastRow = costs.size().height - 1;
  // The costs take a left descriptor only at the coarse grid's rows, but right ones from every row.
  if (!Census_Transform(task.taskGrayL, task.censusOffsetsL, planes.censusLeft,
                        task.coarseFactorY) ||
      !Census_Transform(task.taskGrayR, task.censusOffsetsR, planes.censusRight) ||
      !Census_CostRows(planes.censusLeft, planes.censusRight, search, costs, {1, lastRow})) {
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(costs.size().width) * costs.stride();
  FillBytes(costs.At(0, 0), 0, rowBytes);
  FillBytes(costs.At(0, lastRow), 0, rowBytes);
  return true;
}

// False when memory runs out.
bool MatchCoarsely(const DepthTask& task, RunPlanes& planes) {
  constexpr int kArmReach = 501;  // In task pixels.
  CoarseView& coarse = planes.coarse;
  DownScale_Area(task.taskGrayL, coarse.gray, task.coarseFactorX, 1);
  if (!ShrinkGuide(task.guideLeft, coarse.colours, task.coarseFactorX) ||
      !ComputeCosts(task, planes)) {
    return false;
  }
  CostAgg_CrossBased(planes.costs, coarse.colours, kArmReach / task.coarseFactorY,
                     task.mode == 0 ? Averaging::kByReciprocal : Averaging::kExact);
  return SGM_Match(planes.costs, coarse.gray, coarse.map, coarse.confidence) != kSgmNoMemory;
}

void Quantise(Plane<uint8_t> map, Quantisation quantisation) {
  for (int y = 0; y < map.height(); ++y) {
    for (uint8_t& level : map.RowSpan(y)) level = quantisation.ValueOf(level);
  }
}

void RemoveSpeckles(Plane<uint8_t> map) {
  constexpr int kWindow = 3;
  const auto copy = OwnedPlane<uint8_t>::Allocate(map.size());
  if (!copy) return;
  CopyPlane(map, copy);
  Median_FilterRows(copy, map, kWindow, {1, map.height() - 1});
}

void Remember(const CoarseView& coarse, DepthTask& task) {
  CopyPlane(coarse.map, task.histDisparity);
  CopyPlane(coarse.colours, task.histColour);
}

void BlendWithHistory(DepthTask& task, CoarseView& coarse) {
  if (task.firstRun) {
    Remember(coarse, task);
    task.firstRun = false;
  }
  const TaskSnapshot& snapshot = task.snapshot;
  Temporal_Filter(coarse.map, coarse.colours, task.histDisparity, task.histColour,
                  snapshot.motionX / task.coarseFactorX, snapshot.motionY / task.coarseFactorY,
                  snapshot.blendWeight);
  Remember(coarse, task);
}

// Gives every pixel convert(its coarse pixel). Rows and columns beyond the last whole block repeat
// the last coarse ones.
template <typename T, typename Convert>
void Enlarge(const DepthTask& task, ConstPlane<uint8_t> coarse, Plane<T> full, Convert convert) {
  const int factorX = task.coarseFactorX;
  for (int y = 0; y < full.height(); ++y) {
    const int coarseY = y / task.coarseFactorY;
    T* out = full.Row(y);
    if (y % task.coarseFactorY != 0 || coarseY == coarse.height()) {
      std::copy_n(full.Row(y - 1), full.width(), out);
      continue;
    }
    for (int phase = 0; phase < factorX; ++phase) {
      for (int x = 0; x < coarse.width(); ++x) {
        out[x * factorX + phase] = convert(coarse(x, coarseY));
      }
    }
    const int covered = coarse.width() * factorX;
    std::fill(out + covered, out + full.width(), out[covered - 1]);
  }
}

// No pixel is left without a say, and none is beyond doubt.
float SolverWeight(uint8_t confidence) {
  constexpr int kFloor = 16;
  constexpr float kCeiling = 0.95f;
  return std::min((confidence + kFloor) / 256.0f, kCeiling);
}

void EnlargeConfidence(const DepthTask& task, ConstPlane<uint8_t> coarse, Plane<float> weights) {
  Enlarge(task, coarse, weights, [](uint8_t confidence) { return SolverWeight(confidence); });

  // Nothing was matched beyond the last whole block.
  const Size matched = {coarse.width() * task.coarseFactorX, coarse.height() * task.coarseFactorY};
  for (int y = 0; y < weights.height(); ++y) {
    std::ranges::fill(weights.RowSpan(y).subspan(y < matched.height ? matched.width : 0),
                      SolverWeight(0));
  }
}

// False when the solver had nothing to work with.
bool Solve(const DepthTask& task, ConstPlane<uint8_t> confidence, Plane<uint8_t> map) {
  const auto weights = OwnedPlane<float>::Allocate(task.taskSize);
  if (!weights) return false;
  EnlargeConfidence(task, confidence, weights);

  ConstPlane<Colour> guide = ColoursOf(task.guideLeft);
  OwnedPlane<Colour> tripledGray;
  if (task.guideLeft.format == FMT_GRAY) {
    tripledGray = OwnedPlane<Colour>::Allocate(task.taskSize);
    if (!tripledGray || !ShrinkGuide(task.guideLeft, tripledGray, 1)) return false;
    guide = tripledGray;
  }
  return BilateralSolver_Run(guide, map, weights) != SolverOutcome::kNoGrid;
}

void Smooth(const DepthTask& task, Plane<uint8_t> map) {
  constexpr float kSpatialSigma = 60;
  constexpr int kIterations = 2;
  const float rangeSigma = task.mode == 0 ? 5 : 30;

  RemoveSpeckles(map);
  if (task.guideLeft.format == FMT_GRAY) {
    EdgeSmooth_Gray(LumaOf(task.guideLeft), map);
  } else {
    EdgeSmooth_Color(ColoursOf(task.guideLeft), map);
  }
  DomainTransform_Filter(map, kSpatialSigma, rangeSigma, kIterations);
}

TaskOutcome MakeMap(DepthTask& task) {
  if (!InRange(task.snapshot.levels(), kMinLevels, kMaxLevels))
    return TaskOutcome::kLevelsOutOfRange;
  const Quantisation quantisation = {.levels = static_cast<int>(task.snapshot.levels()),
                                     .inverted = task.orientation == 0 || task.orientation == 3};
  // A run without its memory gives no verdict on the cameras either.
  RunPlanes planes;
  if (!PrepareRun(task, quantisation.levels, planes)) return TaskOutcome::kOutOfMemory;
  if (IsInconsistent(task)) return TaskOutcome::kInconsistent;
  if (!MatchCoarsely(task, planes)) return TaskOutcome::kOutOfMemory;
  CoarseView& coarse = planes.coarse;

  Quantise(coarse.map, quantisation);
  RemoveSpeckles(coarse.map);
  Segment_Refine(coarse.gray, coarse.map, coarse.confidence, quantisation);
  if (task.mode == 0) BlendWithHistory(task, coarse);

  Enlarge(task, coarse.map, task.taskDisparity, [](uint8_t value) { return value; });
  if (Solve(task, coarse.confidence, task.taskDisparity)) Smooth(task, task.taskDisparity);
  return TaskOutcome::kMapMade;
}

}  // namespace

bool KELVANE_AllocateTaskPlanes(DepthTask& task, Size taskSize, int32_t mode) {
  const int coarseFactor = mode == 0 ? 2 : 3;
  if (taskSize.width < kMinTaskSide || taskSize.height < kMinTaskSide) return false;
  if (taskSize.width / coarseFactor > kMaxAggregationWidth) return false;

  task.taskSize = taskSize;
  task.mode = mode;
  task.coarseFactorX = task.coarseFactorY = coarseFactor;
  task.censusOffsetsL = task.censusOffsetsR = MakeCensusOffsets(taskSize.width);

  task.taskGrayL = OwnedPlane<uint8_t>::AllocateZeroed(taskSize);
  task.taskGrayR = OwnedPlane<uint8_t>::AllocateZeroed(taskSize);
  task.taskDisparity = OwnedPlane<uint8_t>::AllocateZeroed(taskSize);
  task.histDisparity = OwnedPlane<uint8_t>::AllocateZeroed(task.coarseSize());
  task.histColour = OwnedPlane<Colour>::AllocateZeroed(task.coarseSize());

  task.guideLeft = OwnedImage();
  task.guideLeft.format = FMT_BGR24;
  task.guideLeft.width = taskSize.width;
  task.guideLeft.height = taskSize.height;
  task.guideLeft.pitch[0] = taskSize.width * int{sizeof(Colour)};
  const int32_t guideBytes = ImageDesc_Alloc(&task.guideLeft, 0);
  FillBytes(task.guideLeft.plane[0], 0, guideBytes);

  return task.taskGrayL && task.taskGrayR && task.taskDisparity && task.histDisparity &&
         task.histColour && task.guideLeft.HasPlanes();
}

void KELVANE_DepthMapTask(void* argument) {
  DepthTask& task = *static_cast<DepthTask*>(argument);
  const TaskOutcome outcome = MakeMap(task);
  task.outcome = outcome;
  task.taskState.store(TaskState::kFinished, std::memory_order_release);
  if (outcome == TaskOutcome::kMapMade) KbxMemMgrDestroy(kDefaultMemoryHandle);
}

}  // namespace luvolens
