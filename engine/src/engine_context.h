#pragma once

#include "common/image_desc.h"
#include "common/thread_pool.h"
#include "engine/engine.h"
#include "engine/src/depth_feed.h"
#include "engine/src/renderer.h"
#include "engine/src/settings.h"
#include "engine/src/zoom.h"

namespace luvolens {

// Exists from the first refocus frame on, whose shapes it is made for.
struct RefocusState {
  DepthFeed feed;
  Renderer renderer;
  ImageDesc mainShape = {};  // Of the frames it was made for, without planes.
  ImageDesc auxShape = {};
};

struct EngineContext {
  CameraSettings cameras;
  BlurSettings blur;
  StoredFaces faces;
  float zoom = 1.0f;
  ZoomState zoomState;

  OwnedPool stripePool;  // Drained before any call from the host returns.
  OwnedPool depthPool;
  Owned<RefocusState> refocus;  // Released before the pool that runs its task.
};

}  // namespace luvolens
