// KELVANE_Process: keeps the depth task busy, and bridges the time until its next map.
#include <algorithm>
#include <utility>

#include "common/arithmetic.h"
#include "common/plane_statistics.h"
#include "stereo/kelvane.h"
#include "stereo/src/kelvane_context.h"
#include "stereo/src/rectification_update.h"
#include "stereo/src/remap.h"
#include "stereo/src/warp.h"

namespace luvolens {
namespace {

constexpr uint8_t kPlaceholderLevel = 200;
constexpr int kFlatDeviation = 26;  // Gray levels.

// The share of a new map in the temporal filter grows with the motion, in working pixels.
constexpr float kFirstBlendWeight = 0.1f;
constexpr float kBlendPerPixel = 0.08f;
constexpr float kMinBlendWeight = 0.2f;
constexpr float kMaxBlendWeight = 0.9f;

constexpr float kLongestShift = 100;  // From here on the adopted map is of no use.

using Frames = StereoPair<const ImageDesc&>;

void ShowPlaceholder(Plane<uint8_t> map) {
  FillPlane(map, kPlaceholderLevel);
  map(0, 0) = map(1, 0) = 0;
}

void RemapGray(const ImageDesc& frame, const CameraMaps& maps, Plane<uint8_t> gray) {
  Remap_Gray(frame, gray, maps.x, maps.y);
}

KelvaneStatus Rectify(KelvaneContext& context, Frames frames) {
  const auto left = OwnedPlane<uint8_t>::Allocate(context.workSize);
  const auto right = OwnedPlane<uint8_t>::Allocate(context.workSize);
  if (!left || !right) return KelvaneStatus::kOutOfMemory;

  RemapGray(frames.left, context.baseMaps.left, left);
  RemapGray(frames.right, context.baseMaps.right, right);
  if (KELVANE_UpdateRectification(context, left, right) == RectificationUpdate::kSuccess) {
    return KelvaneStatus::kSuccess;
  }
  return LooksCovered(MeasurePlane(left), MeasurePlane(right), kFlatDeviation)
             ? KelvaneStatus::kInconsistent
             : KelvaneStatus::kNotRectified;
}

// Not while a task is pending: it reads the guide's descriptor.
void KELVANE_SetGuideDescs(DepthTask& task, uint32_t frameFormat) {
  task.guideLeft.format = IsPackedRgb(frameFormat) ? frameFormat : FMT_YUV24;
}

// A gray frame fills a third of each row of the guide, but the task reads three bytes a pixel.
void SpreadOverChannels(const ImageDesc& guide) {
  for (int y = 0; y < guide.height; ++y) {
    const uint8_t* levels = LumaOf(guide).Row(y);
    Colour* colours = ColoursOf(guide).Row(y);
    for (int x = guide.width - 1; x >= 0; --x) colours[x] = {levels[x], levels[x], levels[x]};
  }
}

void PostDepthTask(KelvaneContext& context, Frames frames, float blendWeight) {
  DepthTask& task = context.task;
  Schedule& schedule = context.schedule;
  WaitForPendingTask(context);

  KELVANE_SetGuideDescs(task, frames.left.format);
  Remap_Color(frames.left, task.guideLeft, context.maps.left.x, context.maps.left.y);
  if (frames.left.format == FMT_GRAY) SpreadOverChannels(task.guideLeft);
  RemapGray(frames.right, context.maps.right, task.taskGrayR);
  CopyPlane(schedule.current.gray, task.taskGrayL);

  CopyPlane(schedule.current.gray, schedule.posted.gray);
  schedule.posted.motion = schedule.current.motion;
  const Shift motion = schedule.posted.motion - schedule.adopted.motion;
  task.snapshot = {blendWeight, context.rectification.dmin, context.rectification.dmax, motion.x,
                   motion.y};
  task.taskState.store(TaskState::kPending, std::memory_order_relaxed);
  context.pendingTaskId = PostTask(context.pool.get(), KELVANE_DepthMapTask, &task);
  if (!context.pendingTaskId) {
    // As a run that found no memory, which the next call reports before it posts again.
    task.outcome = TaskOutcome::kOutOfMemory;
    task.taskState.store(TaskState::kFinished, std::memory_order_relaxed);
  }
}

// Of a task that has finished. A failure that another rectification may cure asks for one.
KelvaneStatus TakeOutcome(KelvaneContext& context) {
  const TaskOutcome outcome = context.task.outcome;
  if (outcome == TaskOutcome::kMapMade) return KelvaneStatus::kSuccess;
  if (outcome == TaskOutcome::kOutOfMemory) return KelvaneStatus::kOutOfMemory;
  context.rectification.needRectify = true;
  return outcome == TaskOutcome::kInconsistent ? KelvaneStatus::kInconsistent
                                               : KelvaneStatus::kNotRectified;
}

// The call after this one adopts the map, as it would any other finished task's.
KelvaneStatus RunFirstTask(KelvaneContext& context, Frames frames) {
  Schedule& schedule = context.schedule;
  schedule.current.motion = schedule.adopted.motion = {};
  PostDepthTask(context, frames, kFirstBlendWeight);
  WaitForPendingTask(context);

  const KelvaneStatus status = TakeOutcome(context);
  if (status != KelvaneStatus::kSuccess) return status;
  CopyPlane(context.task.taskDisparity, schedule.shiftedDisparity);
  context.task.firstRun = false;
  return KelvaneStatus::kSuccess;
}

void Adopt(ConstPlane<uint8_t> disparity, Schedule& schedule) {
  CopyPlane(disparity, schedule.adoptedDisparity);
  CopyPlane(schedule.posted.gray, schedule.adopted.gray);
  schedule.adopted.motion = schedule.posted.motion;
}

// Moves the adopted map to the current frame, and returns by how much.
Shift FollowMotion(Schedule& schedule) {
  const Shift shift = KELVANE_EstimateShift(
      schedule.workspace, schedule.adopted.gray, schedule.current.gray, schedule.adoptedDisparity,
      /*scale=*/1, schedule.current.motion - schedule.adopted.motion);
  schedule.current.motion = schedule.adopted.motion + shift;
  if (shift.LongerSide() < kLongestShift) {
    CopyShifted(schedule.adoptedDisparity, shift, schedule.shiftedDisparity);
  } else {
    FillPlane(schedule.shiftedDisparity, kPlaceholderLevel);
  }
  return shift;
}

// Never waits for a task.
KelvaneStatus ContinueRun(KelvaneContext& context, Frames frames) {
  if (context.task.taskState.load(std::memory_order_acquire) != TaskState::kFinished) {
    FollowMotion(context.schedule);
    return KelvaneStatus::kSuccess;
  }
  const KelvaneStatus status = TakeOutcome(context);
  if (status == KelvaneStatus::kSuccess) Adopt(context.task.taskDisparity, context.schedule);
  const float distance = FollowMotion(context.schedule).LongerSide();
  PostDepthTask(context, frames,
                std::clamp(distance * kBlendPerPixel, kMinBlendWeight, kMaxBlendWeight));
  return status;
}

void KELVANE_UnrectifyDisparity(KelvaneContext& context) {
  KELVANE_WarpHomography(context.schedule.shiftedDisparity, LumaOf(context.disparityOut),
                         context.rectification.rectifyL, /*channels=*/1);
}

}  // namespace

KelvaneStatus KELVANE_Process(KelvaneContext* context, const ImageDesc* left,
                              const ImageDesc* right, int32_t flags) {
  if (context == nullptr || left == nullptr || right == nullptr) return KelvaneStatus::kBadInput;
  if (left->format != right->format || !CanRemap(left->format)) return KelvaneStatus::kBadInput;

  ShowPlaceholder(LumaOf(context->disparityOut));
  if (!context->hasBaseMaps) return KelvaneStatus::kNotRectified;

  const Frames frames = {*left, *right};
  if (context->rectification.needRectify && (flags == 0 || flags == kKelvaneUpdateRectification)) {
    if (const KelvaneStatus status = Rectify(*context, frames); status != KelvaneStatus::kSuccess)
      return status;
  }
  // Left to the task, this would show a call too late, after an old map went out with that range.
  if (context->rectification.levels < kMinLevels) {
    context->rectification.needRectify = true;
    return KelvaneStatus::kNotRectified;
  }
  RemapGray(*left, context->maps.left, context->schedule.current.gray);

  const bool firstRun = context->task.firstRun;
  const KelvaneStatus status =
      firstRun ? RunFirstTask(*context, frames) : ContinueRun(*context, frames);
  if (firstRun && status != KelvaneStatus::kSuccess) return status;

  CountUp(context->schedule.frameCount);
  if ((flags & kKelvaneSkipOutput) == 0) KELVANE_UnrectifyDisparity(*context);
  return status;
}

}  // namespace luvolens
