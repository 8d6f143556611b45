#pragma once

#include <cstdint>

#include <luvolens/luvolens.h>

#include "api/src/face_focus.h"
#include "api/src/light_spot_road.h"
#include "api/src/refocus_road.h"
#include "common/image_desc.h"
#include "engine/engine.h"

// An instance. Its members are released from the last to the first.
struct LuvoContext {
  luvolens::OwnedImage depthCopy;       // What TOV_LUVO_GetBokehDepthMap hands out.
  luvolens::OwnedEngine engineContext;  // Never null in an instance that the host holds.

  // The host's settings.
  int32_t mainFullWidth = 0;
  int32_t mainFullHeight = 0;
  int32_t auxFullWidth = 0;
  int32_t auxFullHeight = 0;
  float measuredDistance = 0;  // Not read.
  float zoomScale = 1.0f;
  int32_t processMode = LUVO_PROCESS_EFFECT;
  int32_t effectMode = LUVO_EFFECT_REFOCUS;
  int32_t intensity = 0;

  luvolens::FaceFocus faceFocus;
  luvolens::RefocusRoad refocus;
  luvolens::LightSpotRoad lightSpot;
};
