// The steps of a 1080p frame and of its depth, one by one, on what a preview has left behind.
#include "bench/timing.h"
#include "engine/src/blend.h"
#include "stereo/depth_map_estimator/src/bilateral_solver.h"
#include "stereo/depth_map_estimator/src/census.h"
#include "stereo/depth_map_estimator/src/cost_aggregation.h"
#include "stereo/depth_map_estimator/src/domain_transform.h"
#include "stereo/depth_map_estimator/src/edge_smooth.h"
#include "stereo/depth_map_estimator/src/image_process.h"
#include "stereo/depth_map_estimator/src/matching_cost.h"
#include "stereo/depth_map_estimator/src/semi_global_matching.h"
#include "stereo/src/remap.h"

namespace luvolens::bench {
namespace {

// The inputs of every stage. Stages that work in place are given a fresh copy of the map.
struct Stages : Preview {
  // Prepares the buffers that the stages read, since each stage is timed on a Stages of its own
  // and cannot count on another having run. Describe must come before Compare, which matches the
  // descriptions in left and right.
  Stages() : Preview(k1080p) {
    SearchBenchLevels();
    DownScale_Area(task.taskGrayL, coarseGray, task.coarseFactorX, 1);
    // BilateralSolver_Run gets the same weight for every pixel.
    std::ranges::fill(weights.span(), 0.5f);
    Describe();
    Compare();
  }

  // Serves both the constructor and the Depth/Census stage. DoNotOptimize uses the result that is
  // otherwise dropped, so the compiler cannot discard the work.
  void Describe() {
    benchmark::DoNotOptimize(
        Census_Transform(workspace, task.taskGrayL, task.censusOffsetsL, left));
    benchmark::DoNotOptimize(
        Census_Transform(workspace, task.taskGrayR, task.censusOffsetsR, right));
  }
  // Reads left and right as Describe left them. The row range starts at 1 and ends at the height
  // less 1, so 216 rows give {1, 215}.
  void Compare() {
    const RowRange rows = {1, costs.size().height - 1};
    benchmark::DoNotOptimize(
        Census_CostRows(workspace, left, right, {.dmax = task.snapshot.dmax}, costs, rows));
  }
  // Returns a view of map, not a second image, so a caller can go on with map itself. The copy is
  // made inside the timed loop and is part of the stage's time.
  Plane<uint8_t> FreshMap() {
    CopyPlane(task.taskDisparity, map);
    return map;
  }

  // The pointer and references here lead into what the Preview base holds, which is constructed
  // before them. Members are initialised in the order of declaration, so renderer has to stay
  // above pyramid, and task above the planes that take their sizes from it.
  ThreadPool* pool = engine().stripePool.get();
  Renderer& renderer = engine().refocus->renderer;
  Pyramid& pyramid = renderer.pyramid;
  DepthTask& task = stereo().task;
  Workspace workspace;  // Of the stages' scratch, kept from one time to the next as a run keeps it.

  OwnedPlane<uint32_t> left = OwnedPlane<uint32_t>::Allocate(task.taskSize);
  OwnedPlane<uint32_t> right = OwnedPlane<uint32_t>::Allocate(task.taskSize);
  CostVolume costs = CostVolume::AllocateZeroed(task.coarseSize(), kBenchLevels);
  OwnedPlane<uint8_t> coarseGray = OwnedPlane<uint8_t>::Allocate(task.coarseSize());
  OwnedPlane<uint8_t> levels = OwnedPlane<uint8_t>::Allocate(task.coarseSize());
  OwnedPlane<uint8_t> confidence = OwnedPlane<uint8_t>::Allocate(task.coarseSize());
  OwnedPlane<float> weights = OwnedPlane<float>::Allocate(task.taskSize);
  OwnedPlane<uint8_t> map = OwnedPlane<uint8_t>::Allocate(task.taskSize);
};

// The stage is a plain function pointer, so the lambdas given here cannot capture anything and get
// all their state through Stages. It is captured by value because the benchmark runs long after
// this call has returned. Stages is built before the loop, so its setup is not timed.
void TimeStage(const char* name, void (*stage)(Stages&)) {
  Time(name, [stage](benchmark::State& state) {
    Stages stages;
    for ([[maybe_unused]] auto _ : state) stage(stages);
  });
}

// The entries follow the order of a frame, but none runs the steps before it: each takes the maps
// and pyramid as they stand in its own Stages.
void RegisterRenderStages() {
  TimeStage("Render/BlurMap", [](Stages& s) {
    const DepthResult& depth = s.feed().installed;
    // Planned again in each pass, so the planning is part of the measured time.
    const BlurRange range =
        PlanBlurRange(depth.dispRange.high, depth.dispRange, depth.minRange, s.engine().blur);
    // The renderer was allocated for this radius, so nothing is left to fail.
    static_cast<void>(UpdateBlurMap(s.pool, LumaOf(depth.depthImage), range, kMaxBlurLevel,
                                    s.engine().blur, s.renderer.maps));
  });
  TimeStage("Render/Halve", [](Stages& s) { Engine_BuildPyramid(s.pool, s.main, s.pyramid); });
  TimeStage("Render/Blur",
            [](Stages& s) { Engine_BlurPyramid(s.pool, s.renderer.kernels, s.pyramid); });
  TimeStage("Render/Blend", [](Stages& s) {
    Engine_BlendLevelsLuma(s.pool, s.pyramid.halfLevel, s.pyramid.halfBlurred, s.pyramid.halfBlend,
                           s.renderer.maps.halfMap);
  });
  TimeStage("Render/Double", [](Stages& s) { Engine_UpsampleResult(s.pool, s.pyramid, s.out); });
  TimeStage("Render/RestoreSharp", [](Stages& s) {
    Engine_RestoreSharp(s.pool, LumaOf(s.main), s.renderer.maps.halfMap, 10, LumaOf(s.out));
  });
}

void RegisterScheduleStages() {
  TimeStage("Stereo/OnlineRectification", [](Stages& s) {
    // A new state for each pass, so that no pass starts from what an earlier one found.
    OnlineRectification state;
    benchmark::DoNotOptimize(
        KELVANE_OnlineRectify(state, s.task.taskGrayL, s.task.taskGrayR, 2, kKelvaneVideoMode));
  });
  TimeStage("Stereo/Remaps", [](Stages& s) {
    const auto& [left, right] = s.stereo().maps;
    Remap_Gray(s.main, s.task.taskGrayL, left.x, left.y);
    Remap_Gray(s.aux, s.task.taskGrayR, right.x, right.y);
    // The colour guide goes through the same left maps as the gray view, which keeps the two
    // aligned pixel for pixel.
    Remap_Color(s.main, s.task.guideLeft, left.x, left.y);
  });
  TimeStage("Stereo/Motion", [](Stages& s) {
    // Compares the gray image and disparity that the schedule adopted with its current gray image;
    // all three come from the preview, and only the scratch workspace belongs to Stages.
    const Schedule& schedule = s.stereo().schedule;
    benchmark::DoNotOptimize(KELVANE_EstimateShift(s.workspace, schedule.adopted.gray,
                                                   schedule.current.gray, schedule.adoptedDisparity,
                                                   1, {2, 1}));
  });
}

void RegisterDepthStages() {
  // The whole task in one entry, which RatioTable finds by this name and sets beside the
  // StereoSGBM pass. The entries after it time single steps.
  TimeStage("DepthTask", [](Stages& s) { KELVANE_DepthMapTask(&s.task); });
  TimeStage("Depth/Census", [](Stages& s) { s.Describe(); });
  TimeStage("Depth/Costs", [](Stages& s) { s.Compare(); });
  TimeStage("Depth/Aggregation",
            [](Stages& s) { CostAgg_CrossBased(s.workspace, s.costs, s.task.histColour, 250); });
  TimeStage("Depth/SemiGlobalMatching", [](Stages& s) {
    // No other stage here uses levels and confidence, so this one can run again and again without
    // disturbing an input.
    benchmark::DoNotOptimize(SGM_Match(s.workspace, s.costs, s.coarseGray, s.levels, s.confidence));
  });
  TimeStage("Depth/BilateralSolver", [](Stages& s) {
    // The solver needs FreshMap in each pass, or it would be given its own earlier result to solve
    // again.
    benchmark::DoNotOptimize(
        BilateralSolver_Run(s.workspace, ColoursOf(s.task.guideLeft), s.FreshMap(), s.weights));
  });
  TimeStage("Depth/Smoothing", [](Stages& s) {
    EdgeSmooth_Color(s.workspace, ColoursOf(s.task.guideLeft), s.FreshMap());
    // Carries on with the map that EdgeSmooth_Color has just smoothed, as FreshMap returned a view
    // of it. Another FreshMap here would throw that step away.
    DomainTransform_Filter(s.workspace, s.map, 60, 5, 2);
  });
}

}  // namespace

// Benchmarks run in the order of registration, which does not matter to the results, as each
// builds its own Stages.
void RegisterStages() {
  RegisterRenderStages();
  RegisterScheduleStages();
  RegisterDepthStages();
}

}  // namespace luvolens::bench
