// How rectification spreads its work over threads.
#pragma once

#include <concepts>

#include "common/stripes.h"
#include "rectification/maps.h"

namespace luvolens {

// Deals the rows out to a pool that lives for this call only. Without a pool, nothing runs.
template <std::invocable<RowRange> Kernel>
RectifyStatus LaunchRows(int rows, const Kernel& kernel) {
  constexpr int kTasks = 4;
  OwnedPool pool = ThreadPool_Create(kDefaultMemoryHandle, kTasks);
  if (!pool) return RectifyStatus::kNoResources;

  RunStripes(pool.get(), {.rows = rows, .count = kTasks},
             [&](Stripe stripe) { kernel(stripe.rows); });
  return ThreadPool_Destroy(pool.release()) == PoolStatus::kSuccess
             ? RectifyStatus::kSuccess
             : RectifyStatus::kPoolNotStopped;
}

}  // namespace luvolens
