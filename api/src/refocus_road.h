// The road of frames that are refocused by depth.
#pragma once

#include <cstdint>

#include "api/src/frame.h"
#include "api/src/status_debounce.h"
#include "common/status.h"

namespace luvolens {

// Hides the host's depth trigger from the engine on a few frames. The engine takes the next one for
// a rising edge and starts its search for depth afresh.
class TriggerThrottle {
 public:
  // Counts a frame, and returns the trigger that the engine is to see.
  int32_t Pass(int32_t trigger);

 private:
  int32_t refocusCalls_ = 0;
  int32_t flaggedRun_ = 0;
};

struct RefocusRoad {
  bool cameraInfoSent = false;
  TriggerThrottle throttle;
  StatusDebounce debounce;
};

Status RunRefocusRoad(LuvoContext& ctx, const Frame& frame);

}  // namespace luvolens
