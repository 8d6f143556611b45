// Parallel work on images: horizontal stripes, shared out among threads.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <concepts>

#include "common/arithmetic.h"
#include "common/geometry.h"
#include "common/thread_pool.h"

namespace luvolens {

inline constexpr int kMaxStripes = 16;

struct Stripe {
  int index;  // Below the stripe count; selects the stripe's own scratch memory.
  RowRange rows;
};

// How rows are dealt out: in equal stripes, of which the last also takes the remainder.
struct StripePlan {
  int rows;
  int count;            // Brought into 1..kMaxStripes.
  int rowMultiple = 1;  // Stripes start on multiples of this; 2 for kernels that take row pairs.
};

// Calls `kernel` once for every stripe that has rows, and returns when all calls have ended.
// Without a pool it makes one call for all rows. It allocates nothing and cannot fail.
//
// As many threads as the pool has workers each take the next stripe until none is left. The caller
// is one of them: waking a worker can take as long as a small image does.
template <std::invocable<Stripe> Kernel>
void RunStripes(ThreadPool* pool, const StripePlan& plan, const Kernel& kernel) {
  const int count = pool == nullptr ? 1 : std::clamp(plan.count, 1, kMaxStripes);
  const int step = RoundDownToMultiple(std::max(plan.rows, 0) / count, plan.rowMultiple);
  std::atomic<int> next = 0;
  auto takeStripes = [&] {
    for (int index = next++; index < count; index = next++) {
      const RowRange rows = {index * step, index == count - 1 ? plan.rows : (index + 1) * step};
      if (rows.begin < rows.end) kernel(Stripe{index, rows});
    }
  };
  const TaskFunction task = [](void* take) { (*static_cast<decltype(takeStripes)*>(take))(); };

  const int tasks = step == 0 ? 0 : std::min(count, ThreadPool_WorkerCount(pool)) - 1;
  std::array<PostedTask, kMaxStripes> helpers;
  for (int i = 0; i < tasks; ++i) helpers[i] = PostTask(pool, task, &takeStripes);
  takeStripes();
  for (int i = 0; i < tasks; ++i) helpers[i].Wait();
}

}  // namespace luvolens
