// Feeds stereo matching from a thread of its own, and holds the depth that frames are rendered
// with.
//
// At most one task is under way. From its post until the host's thread has waited for it, the task
// owns `stereoContext` and all of `task`; only `idle` is read in between.
#pragma once

#include <atomic>
#include <cstdint>

#include "common/image_desc.h"
#include "common/status.h"
#include "common/thread_pool.h"
#include "engine/src/depth_contrast.h"
#include "engine/src/settings.h"
#include "stereo/kelvane.h"

namespace luvolens {

// What one successful run tells about the scene.
struct DepthResult {
  OwnedImage depthImage;  // Larger is nearer.
  LevelRange dispRange;   // Without outliers.
  int spreadLevels = 0;   // That range, in steps of stereo matching's search.
  int minRange = 0;       // Two such steps, in levels of the image.
  int32_t spreadClass = -1;
  FaceStates faceStates = {};
  int32_t faceCount = 0;
};

// How a depth run ended: stereo matching's answer, with its values, or kNotPosted when the pool
// refused the task, which counts as a run that found no memory. The host is told -1, 1 and 4 as
// they are; 2 and 5 become scene statuses.
// Formatted by hand: clang-format 14 breaks an enumeration that carries an attribute.
// clang-format off
enum class [[nodiscard]] DepthCode : int32_t {
  kSuccess = 0,
  kStereoNoMemory = -1,
  kStereoBadArgument = 1,
  kNotRectified = 2,
  kInconsistent = 5,
  kNotPosted = LUVO_NO_MEMORY,
};
// clang-format on

constexpr DepthCode DepthCodeOf(KelvaneStatus status) {
  return static_cast<DepthCode>(static_cast<int32_t>(status));
}
static_assert(DepthCodeOf(KelvaneStatus::kOutOfMemory) == DepthCode::kStereoNoMemory &&
              DepthCodeOf(KelvaneStatus::kBadInput) == DepthCode::kStereoBadArgument &&
              DepthCodeOf(KelvaneStatus::kNotRectified) == DepthCode::kNotRectified &&
              DepthCodeOf(KelvaneStatus::kInconsistent) == DepthCode::kInconsistent);

struct DepthFeed {
  ThreadPool* depthPool = nullptr;
  OwnedKelvane stereoContext;

  struct Task {
    OwnedImage mainCopy;
    OwnedImage auxCopy;  // Luma only: stereo matching reads no more.
    // The copy as stereo matching is given it, under the main frame's format: it takes two frames
    // of one format, and reads only the luma of the auxiliary one.
    ImageDesc auxForStereo = {};
    Point requestFocus;
    DepthResult next;
    bool resultReady = false;  // `next` waits to be installed.
    DepthCode taskCode = DepthCode::kSuccess;
  } task;
  std::atomic<bool> idle = true;

  DepthResult installed;
  bool depthValid = false;  // Whether anything has been installed.
  DepthCode installedCode =
      DepthCode::kSuccess;        // Of the run taken over last, which may have failed.
  bool awaitsFirstResult = true;  // Since the search for depth last started afresh.
  int32_t previousTrigger = 0;

  PostedTask pendingTask;  // Last, so that the feed's end waits for the task before all else.
};

// Sets stereo matching up for frames like these. kNoMemory, also for a size that it refuses, or
// kBadArgument for a calibration that yields no maps; the feed is then not to be used.
Status OpenDepthFeed(ThreadPool* depthPool, const CameraSettings& cameras, const ImageDesc& main,
                     const ImageDesc& aux, DepthFeed& feed);

// What a successful run of stereo matching found, as frames are rendered with it. The disparity
// map is copied into `result` and stretched there; `focus` is the one the run was asked for.
void CollectDepthResult(const KelvaneContext& stereo, Point focus, DepthResult& result);

// Waits for the pending task, if there is one. Its result stays uninstalled.
void JoinDepthTask(DepthFeed& feed);

// One frame's turn. With the trigger set and no task running, installs the last result and posts
// the frame; a rising edge first starts the search afresh. Returns whether it installed the first
// result of a search.
bool AdvanceDepthFeed(DepthFeed& feed, const ImageDesc& main, const ImageDesc& aux,
                      const RefocusParam& param, const KelvaneFaceList& faces);

}  // namespace luvolens
