// The road of frames that get the spin or the zoom effect.
#pragma once

#include <cstdint>

#include "api/src/frame.h"
#include "api/src/light_spot_bridge.h"
#include "common/image_desc.h"
#include "common/status.h"

namespace luvolens {

// True when the two cameras disagree, as they do when the auxiliary lens is covered: the answer is
// that of "inconsistent?", not of "consistent?". Reads the luma of each frame twice.
bool Luvo_CheckCameraConsistency(const ImageDesc& main, const ImageDesc& aux);

// The verdict of the last check, which holds for three frames.
struct ConsistencyVerdict {
  bool camerasDisagree = false;
  int32_t consistencyCounter = 0;  // Frames since that check, modulo 3.
};

struct LightSpotRoad {
  ConsistencyVerdict consistency;
  OwnedImage zoomFrame;
  LightSpotBridge bridge;
};

Status RunLightSpotRoad(LuvoContext& ctx, const Frame& frame);

}  // namespace luvolens
