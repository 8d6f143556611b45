#pragma once

#include "api/src/context.h"
#include "engine/src/engine_context.h"
#include "stereo/src/kelvane_context.h"

namespace luvolens::test {

// Waits until no thread of the instance is at work, which makes the next frame predictable.
inline void Settle(const LuvoContext* ctx) {
  if (!ctx->engineContext->refocus) return;
  DepthFeed& feed = ctx->engineContext->refocus->feed;
  JoinDepthTask(feed);
  WaitForPendingTask(*feed.stereoContext);
}

}  // namespace luvolens::test
