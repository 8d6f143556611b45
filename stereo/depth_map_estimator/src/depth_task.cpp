#include "stereo/depth_map_estimator/depth_task.h"

#include <algorithm>
#include <array>

#include "common/arithmetic.h"
#include "common/plane_statistics.h"
#include "common/simd.h"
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

// The scene on the grid of the matching, which the whole run works on.
struct CoarseView {
  Plane<uint8_t> gray;
  Plane<Colour> colours;
  Plane<uint8_t> map;  // Levels after the matching, map values from the quantisation on.
  Plane<uint8_t> confidence;
};

// False when memory runs out.
bool TakeCoarseView(Workspace& workspace, Size size, CoarseView& coarse) {
  coarse = {workspace.TakePlane<uint8_t>(size), workspace.TakePlane<Colour>(size),
            workspace.TakePlane<uint8_t>(size), workspace.TakePlane<uint8_t>(size)};
  return coarse.gray && coarse.colours && coarse.map && coarse.confidence;
}

// The census descriptors of both images, which the costs are taken from.
struct Descriptors {
  Plane<uint32_t> left;
  Plane<uint32_t> right;
};

bool IsInconsistent(const DepthTask& task) {
  constexpr int kFlatDeviation = 19;
  return LooksCovered(MeasurePlane(task.taskGrayL), MeasurePlane(task.taskGrayR), kFlatDeviation);
}

bool ShrinkGuide(Workspace& workspace, const ImageDesc& guide, Plane<Colour> colours, int factor) {
  ImageDesc shrunk = {};
  shrunk.width = colours.width();
  shrunk.height = colours.height();
  shrunk.plane[0] = reinterpret_cast<uint8_t*>(colours.data());
  return DownScale_Color(workspace, guide, shrunk, factor) == kOk;
}

// The costs of the first and the last coarse row are 0; no match is made there.
bool ComputeCosts(DepthTask& task, Descriptors descriptors, CostVolume& costs) {
  Workspace& workspace = task.workspace;
  const CostSearch search = {.coarseFactorX = task.coarseFactorX,
                             .coarseFactorY = task.coarseFactorY,
                             .alongColumns = task.orientation == 1 || task.orientation == 3,
                             .dmax = task.snapshot.dmax};
  const int lastRow = costs.size().height - 1;
  // The costs take a left descriptor only at the coarse grid's pixels, but right ones from every
  // pixel.
  if (!Census_Transform(workspace, task.taskGrayL, task.censusOffsetsL, descriptors.left,
                        task.coarseFactorY, task.coarseFactorX) ||
      !Census_Transform(workspace, task.taskGrayR, task.censusOffsetsR, descriptors.right) ||
      !Census_CostRows(workspace, descriptors.left, descriptors.right, search, costs,
                       {1, lastRow})) {
    return false;
  }
  const size_t rowBytes = static_cast<size_t>(costs.size().width) * costs.stride();
  FillBytes(costs.At(0, 0), 0, rowBytes);
  FillBytes(costs.At(0, lastRow), 0, rowBytes);
  return true;
}

// Gives each coarse pixel its level and the confidence in it. The memory of the matching is taken
// before the cameras are judged: a run without it gives no verdict on them either.
TaskOutcome MatchCoarsely(DepthTask& task, int levels, CoarseView& coarse) {
  constexpr int kArmReach = 501;  // In task pixels.
  Workspace& workspace = task.workspace;
  const Workspace::Scope matching(workspace);
  const Size size = coarse.map.size();
  CostVolume costs = CostVolume::Take(workspace, size, levels);
  {
    const Workspace::Scope census(workspace);
    const Descriptors descriptors = {workspace.TakePlane<uint32_t>(task.taskSize),
                                     workspace.TakePlane<uint32_t>(task.taskSize)};
    if (!costs || !descriptors.left || !descriptors.right) return TaskOutcome::kOutOfMemory;
    if (IsInconsistent(task)) return TaskOutcome::kInconsistent;

    DownScale_Area(task.taskGrayL, coarse.gray, task.coarseFactorX, 1);
    if (!ShrinkGuide(workspace, task.guideLeft, coarse.colours, task.coarseFactorX) ||
        !ComputeCosts(task, descriptors, costs)) {
      return TaskOutcome::kOutOfMemory;
    }
  }
  CostAgg_CrossBased(workspace, costs, coarse.colours, kArmReach / task.coarseFactorY,
                     task.mode == 0 ? Averaging::kByReciprocal : Averaging::kExact);
  return SGM_Match(workspace, costs, coarse.gray, coarse.map, coarse.confidence) != kSgmNoMemory
             ? TaskOutcome::kMapMade
             : TaskOutcome::kOutOfMemory;
}

void Quantise(Plane<uint8_t> map, Quantisation quantisation) {
  for (int y = 0; y < map.height(); ++y) {
    for (uint8_t& level : map.RowSpan(y)) level = quantisation.ValueOf(level);
  }
}

void RemoveSpeckles(Workspace& workspace, Plane<uint8_t> map) {
  constexpr int kWindow = 3;
  const Workspace::Scope scope(workspace);
  const Plane<uint8_t> copy = workspace.TakePlane<uint8_t>(map.size());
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

// Each value of the vector, kFactor times in a row.
template <int kFactor, typename Vector, typename T>
HWY_INLINE void StoreRepeated(Vector v, T* out) {
  static_assert(kFactor == 2 || kFactor == 3, "The task's grid is half or a third of its size.");
  if constexpr (kFactor == 2) {
    hn::StoreInterleaved2(v, v, hn::DFromV<Vector>(), out);
  } else {
    hn::StoreInterleaved3(v, v, v, hn::DFromV<Vector>(), out);
  }
}

// Gives the pixels of a row that whole blocks cover the values that convert(the coarse values from
// one pointer on) gives, kGroup at a time.
template <int kFactor, int kGroup, typename T, typename Convert>
void EnlargeRow(const uint8_t* coarse, int count, T* out, Convert convert) {
  ForEachGroup<kGroup>(
      count,
      [&](const uint8_t* values, T* repeated) {
        StoreRepeated<kFactor>(convert(values), repeated);
      },
      coarse, Spread<kFactor>(out));
}

// Gives every pixel the value of its coarse pixel, as `convert` gives them for kGroup coarse pixels
// at a time. Rows and columns beyond the last whole block repeat the last coarse ones.
template <int kGroup, typename T, typename Convert>
void Enlarge(const DepthTask& task, ConstPlane<uint8_t> coarse, Plane<T> full, Convert convert) {
  for (int y = 0; y < full.height(); ++y) {
    const int coarseY = y / task.coarseFactorY;
    T* out = full.Row(y);
    if (y % task.coarseFactorY != 0 || coarseY == coarse.height()) {
      std::copy_n(full.Row(y - 1), full.width(), out);
      continue;
    }
    if (task.coarseFactorX == 2) {
      EnlargeRow<2, kGroup>(coarse.Row(coarseY), coarse.width(), out, convert);
    } else {
      EnlargeRow<3, kGroup>(coarse.Row(coarseY), coarse.width(), out, convert);
    }
    const int covered = coarse.width() * task.coarseFactorX;
    std::fill(out + covered, out + full.width(), out[covered - 1]);
  }
}

// No pixel is left without a say, and none is beyond doubt.
HWY_INLINE F32x4 SolverWeights(const uint8_t* confidences) {
  constexpr int kFloor = 16;
  constexpr float kCeiling = 0.95f;
  const U32x4 raised =
      hn::Add(hn::PromoteTo(kU32x4, hn::LoadU(kU8x4, confidences)), hn::Set(kU32x4, kFloor));
  // A quotient by a power of two is the product by its reciprocal, exactly.
  return hn::Min(hn::Mul(ToFloats(raised), hn::Set(kF32x4, 1 / 256.0f)), hn::Set(kF32x4, kCeiling));
}

void EnlargeConfidence(const DepthTask& task, ConstPlane<uint8_t> coarse, Plane<float> weights) {
  // A lambda, unlike a function's address, leaves the weights inline in the loop.
  Enlarge<4>(task, coarse, weights,
             [](const uint8_t* confidences) { return SolverWeights(confidences); });

  // Nothing was matched beyond the last whole block.
  constexpr std::array<uint8_t, 4> kUnmatched = {};
  const float unmatched = hn::GetLane(SolverWeights(kUnmatched.data()));
  const Size matched = {coarse.width() * task.coarseFactorX, coarse.height() * task.coarseFactorY};
  for (int y = 0; y < weights.height(); ++y) {
    std::ranges::fill(weights.RowSpan(y).subspan(y < matched.height ? matched.width : 0),
                      unmatched);
  }
}

// False when the solver had nothing to work with.
bool Solve(DepthTask& task, ConstPlane<uint8_t> confidence, Plane<uint8_t> map) {
  Workspace& workspace = task.workspace;
  const Workspace::Scope scope(workspace);
  const Plane<float> weights = workspace.TakePlane<float>(task.taskSize);
  if (!weights) return false;
  EnlargeConfidence(task, confidence, weights);

  ConstPlane<Colour> guide = ColoursOf(task.guideLeft);
  if (task.guideLeft.format == FMT_GRAY) {
    const Plane<Colour> tripledGray = workspace.TakePlane<Colour>(task.taskSize);
    if (!tripledGray || !ShrinkGuide(workspace, task.guideLeft, tripledGray, 1)) return false;
    guide = tripledGray;
  }
  return BilateralSolver_Run(workspace, guide, map, weights) != SolverOutcome::kNoGrid;
}

void Smooth(DepthTask& task, Plane<uint8_t> map) {
  constexpr float kSpatialSigma = 60;
  constexpr int kIterations = 2;
  const float rangeSigma = task.mode == 0 ? 5 : 30;

  Workspace& workspace = task.workspace;
  RemoveSpeckles(workspace, map);
  if (task.guideLeft.format == FMT_GRAY) {
    EdgeSmooth_Gray(LumaOf(task.guideLeft), map);
  } else {
    EdgeSmooth_Color(workspace, ColoursOf(task.guideLeft), map);
  }
  DomainTransform_Filter(workspace, map, kSpatialSigma, rangeSigma, kIterations);
}

TaskOutcome MakeMap(DepthTask& task) {
  if (!InRange(task.snapshot.levels(), kMinLevels, kMaxLevels))
    return TaskOutcome::kLevelsOutOfRange;
  const Quantisation quantisation = {.levels = static_cast<int>(task.snapshot.levels()),
                                     .inverted = task.orientation == 0 || task.orientation == 3};
  const Workspace::Scope run(task.workspace);
  CoarseView coarse;
  if (!TakeCoarseView(task.workspace, task.coarseSize(), coarse)) return TaskOutcome::kOutOfMemory;
  if (const TaskOutcome matched = MatchCoarsely(task, quantisation.levels, coarse);
      matched != TaskOutcome::kMapMade) {
    return matched;
  }

  Quantise(coarse.map, quantisation);
  RemoveSpeckles(task.workspace, coarse.map);
  Segment_Refine(task.workspace, coarse.gray, coarse.map, coarse.confidence, quantisation);
  if (task.mode == 0) BlendWithHistory(task, coarse);

  Enlarge<16>(task, coarse.map, task.taskDisparity,
              [](const uint8_t* values) { return hn::LoadU(kU8x16, values); });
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
