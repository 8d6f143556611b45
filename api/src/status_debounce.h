// Keeps a single odd frame from flipping the state that the host shows its user.
#pragma once

#include <cstdint>

#include "common/status.h"

namespace luvolens {

class StatusDebounce {
 public:
  // Counts a frame that the engine ended with `status`, and returns what to tell the host. The
  // first of a run of LUVO_STATUS_CAMERAS_DISAGREE counts as a success; such runs are counted
  // across all instances of the process.
  Status CountEngineFrame(Status status);

  // The same for a frame that did not reach the engine.
  Status CountFrame(Status result);

 private:
  int32_t successStreak_ = 0;
  int32_t failureStreak_ = 0;
  Status reportedStatus_ = kOk;
};

}  // namespace luvolens
