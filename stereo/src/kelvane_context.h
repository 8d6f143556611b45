#pragma once

#include <cstdint>
#include <optional>

#include "common/image_desc.h"
#include "common/plane.h"
#include "common/thread_pool.h"
#include "common/workspace.h"
#include "rectification/maps.h"
#include "stereo/depth_map_estimator/depth_task.h"
#include "stereo/epipolar_rectify/online_rectify.h"
#include "stereo/kelvane.h"
#include "stereo/src/image_shift.h"

namespace luvolens {

// For each working pixel, its position in a camera's frame.
struct CameraMaps {
  OwnedPlane<float> x;
  OwnedPlane<float> y;
};

// The rectified left gray image of some frame, and how far the scene had moved by then, counted
// from the first frame.
struct FrameMemory {
  OwnedPlane<uint8_t> gray;
  Shift motion;
};

// What lets a finished map follow the scene until the next one is ready. All at the working size.
struct Schedule {
  FrameMemory current;
  FrameMemory posted;   // The frame of the last task posted.
  FrameMemory adopted;  // The frame of the last map taken over from a task.
  OwnedPlane<uint8_t> adoptedDisparity;
  OwnedPlane<uint8_t> shiftedDisparity;  // That map, moved to the current frame.
  // Calls that reached their end since creation or reset. No step reads it; it stays as the
  // context's own count of calls, by which the schedule is checked from outside.
  int32_t frameCount = 0;
  // The scratch of the motion estimate, which runs beside the task and so keeps its own. It needs
  // as much for every frame, and outlasts a reset as the planes above do.
  Workspace workspace;
};

struct KelvaneContext {
  Size leftSize;
  Size rightSize;
  int32_t mode = kKelvaneVideoMode;
  Size workSize;
  int32_t downscaleFactor = 1;  // Left-image pixels per working pixel.

  CalibrationBlock calib;
  bool calibrated = false;  // Else calib holds nominal cameras, made for the frames.
  bool curveFlag = false;
  DistortionCurve curveLeft = {};
  DistortionCurve curveRight = {};

  bool hasBaseMaps = false;
  StereoPair<CameraMaps> baseMaps;  // By the calibration alone.
  StereoPair<CameraMaps> maps;      // With the online rectification folded in.
  OnlineRectification rectification;

  DepthTask task;
  Schedule schedule;
  OwnedImage disparityOut;
  std::optional<StoredFaces> faces;

  OwnedPool pool;
  // The task itself, not an id, though the name says one: empty when none is pending. Last, so
  // that the context's end waits for it before all else.
  PostedTask pendingTaskId;
};

// Afterwards no other thread uses the context.
void WaitForPendingTask(KelvaneContext& context);

}  // namespace luvolens
