/*
 * Runs stereo matching on copies of the frames in a pool task and hands its results to the host's
 * thread. AdvanceDepthFeed is the host's side: it looks at `idle`, waits for the finished task,
 * installs its result, refills the task and posts it again. Engine_RunDepthTask is the other side
 * and sets `idle` last. Results pass by swapping `task.next` with `installed`, so rendering keeps
 * the old depth while a new one is computed.
 */
#include "engine/src/depth_feed.h"

#include <algorithm>
#include <utility>

#include "common/arithmetic.h"
#include "engine/src/images.h"

namespace luvolens {
namespace {

constexpr int kMinRangeSteps = 2;

void Engine_RunDepthTask(void* argument) {
  DepthFeed& feed = *static_cast<DepthFeed*>(argument);
  DepthFeed::Task& task = feed.task;

  task.taskCode = DepthCodeOf(
      KELVANE_Process(feed.stereoContext.get(), &task.mainCopy, &task.auxForStereo, /*flags=*/0));
  task.resultReady = task.taskCode == DepthCode::kSuccess;
  if (task.resultReady) CollectDepthResult(*feed.stereoContext, task.requestFocus, task.next);
  // Comes last: the release makes everything written above visible to the host's thread once its
  // acquiring load sees true.
  feed.idle.store(true, std::memory_order_release);
}

// The trigger as the frame acts on it. An edge that meets a pending task is put off to the next
// flagged frame.
int32_t HandleEdge(DepthFeed& feed, int32_t trigger) {
  if (feed.previousTrigger != 0 || trigger != 1) return trigger;
  // The caller stores this 0 as the previous trigger, so the next frame with trigger 1 counts as
  // an edge again.
  if (feed.pendingTask) return 0;

  // No task is pending here, so the context may be touched. A finished result of the earlier
  // search is dropped uninstalled.
  KELVANE_Reset(*feed.stereoContext);
  feed.task.resultReady = false;
  feed.awaitsFirstResult = true;
  return trigger;
}

// Returns whether that was the first result of a search.
bool Install(DepthFeed& feed) {
  // Taken over even from a failed run, whose code then stands beside the depth of an earlier one.
  feed.installedCode = feed.task.taskCode;
  if (!std::exchange(feed.task.resultReady, false)) return false;
  // A swap, so the old depth image becomes the buffer that the next run writes into.
  std::swap(feed.installed, feed.task.next);
  feed.depthValid = true;
  return std::exchange(feed.awaitsFirstResult, false);
}

}  // namespace

void CollectDepthResult(const KelvaneContext& stereo, Point focus, DepthResult& result) {
  Engine_CopyImage(result.depthImage, KELVANE_GetDisparityMap(stereo));
  result.spreadClass = KELVANE_GetDepthSpreadClass(stereo);
  result.faceCount = KELVANE_GetFaceFocusStates(stereo, focus, result.faceStates);

  const Plane<uint8_t> depth = LumaOf(result.depthImage);
  const ContrastStretch stretch = Engine_StretchDepthContrast(depth);
  // Measured after the stretch, since rendering compares it with the stretched image; the range
  // before it serves for spreadLevels below.
  result.dispRange = Engine_PercentileRange(depth, kOutlierPermille);

  const int searchSteps = KELVANE_GetDMax(stereo) - KELVANE_GetDMin(stereo) + 1;
  // With 64 search steps a step is 4 levels. A span of 40 is stretched by 1.5, which gives 10
  // spreadLevels and a minRange of 2 * 6 = 12.
  const auto levelsPerStep = static_cast<float>(256 / std::max(searchSteps, 1));
  const float levelStep = stretch.gain * levelsPerStep;
  result.spreadLevels = TruncateToInt(stretch.before.span() / levelsPerStep + 0.5);
  result.minRange = TruncateToInt(kMinRangeSteps * levelStep);
}

void JoinDepthTask(DepthFeed& feed) { feed.pendingTask.Wait(); }

Status OpenDepthFeed(ThreadPool* depthPool, const CameraSettings& cameras, const ImageDesc& main,
                     const ImageDesc& aux, DepthFeed& feed) {
  feed.depthPool = depthPool;
  feed.stereoContext = KELVANE_Create(SizeOf(main), SizeOf(aux), kKelvaneVideoMode,
                                      cameras.calibration ? &*cameras.calibration : nullptr);
  if (!feed.stereoContext) return kNoMemory;

  KelvaneContext& stereo = *feed.stereoContext;
  KELVANE_SetOrientation(stereo, cameras.orientation);
  if (cameras.curveLeft && cameras.curveRight) {
    KELVANE_SetDistortionCurves(stereo, *cameras.curveLeft, *cameras.curveRight,
                                cameras.curveModel);
  }
  const KelvaneStatus maps = cameras.cameraRecord
                                 ? KELVANE_SetupCalibratedMaps(stereo, *cameras.cameraRecord)
                                 : KelvaneStatus::kSuccess;
  if (maps != KelvaneStatus::kSuccess)
    return maps == KelvaneStatus::kOutOfMemory ? kNoMemory : kBadArgument;

  DepthFeed::Task& task = feed.task;
  const ImageDesc& disparity = KELVANE_GetDisparityMap(stereo);
  const bool allocated = Engine_AllocImage(SizeOf(main), main.format, task.mainCopy) == kOk &&
                         Engine_AllocImage(SizeOf(aux), FMT_GRAY, task.auxCopy) == kOk &&
                         task.next.depthImage.EnsureLike(disparity) &&
                         feed.installed.depthImage.EnsureLike(disparity);
  // Copied after the allocation, so that it describes the planes of auxCopy.
  task.auxForStereo = task.auxCopy;
  task.auxForStereo.format = main.format;
  return allocated ? kOk : kNoMemory;
}

bool AdvanceDepthFeed(DepthFeed& feed, const ImageDesc& main, const ImageDesc& aux,
                      const RefocusParam& param, const KelvaneFaceList& faces) {
  const int32_t trigger = HandleEdge(feed, param.trigger);
  feed.previousTrigger = trigger;
  if (!feed.idle.load(std::memory_order_acquire)) return false;
  // `idle` turns true just before the task function returns, so the wait is still needed. It also
  // happens on frames without the trigger.
  JoinDepthTask(feed);
  if (trigger == 0) return false;

  // Must precede the refill: the task's code and result are overwritten by the next run.
  const bool installedFirst = Install(feed);
  Engine_CopyImage(feed.task.mainCopy, main);
  Engine_CopyImage(feed.task.auxCopy, aux);
  feed.task.requestFocus = {param.focusX, param.focusY};
  KELVANE_SetFaces(*feed.stereoContext, faces);
  // Set before the post. Afterwards it could overwrite the true of a task that had already
  // finished, and the feed would stay busy for good.
  feed.idle.store(false, std::memory_order_relaxed);
  feed.pendingTask = PostTask(feed.depthPool, Engine_RunDepthTask, &feed);
  if (!feed.pendingTask) {
    // The next flagged frame reports it and posts again.
    feed.task.taskCode = DepthCode::kNotPosted;
    feed.task.resultReady = false;
    feed.idle.store(true, std::memory_order_relaxed);
  }
  return installedFirst;
}

}  // namespace luvolens
