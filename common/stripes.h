// Parallel work on images: horizontal stripes, one pool task each.
#pragma once

#include <algorithm>
#include <array>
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
// Without a pool it makes one call for all rows, on this thread. It allocates nothing and cannot
// fail.
template <std::invocable<Stripe> Kernel>
void RunStripes(ThreadPool* pool, const StripePlan& plan, const Kernel& kernel) {
  struct Record {
    const Kernel* kernel;
    Stripe stripe;
    int32_t taskId;
  };
  const TaskFunction run = [](void* argument) {
    const Record& record = *static_cast<const Record*>(argument);
    (*record.kernel)(record.stripe);
  };

  const int count = pool == nullptr ? 1 : std::clamp(plan.count, 1, kMaxStripes);
  const int step = RoundDownToMultiple(std::max(plan.rows, 0) / count, plan.rowMultiple);
  std::array<Record, kMaxStripes> records;
  int posted = 0;
  for (int index = 0; index < count; ++index) {
    const RowRange rows = {index * step, index == count - 1 ? plan.rows : (index + 1) * step};
    if (rows.begin >= rows.end) continue;

    Record& record = records[posted];
    record.kernel = &kernel;
    record.stripe = {index, rows};
    record.taskId = ThreadPool_Post(pool, run, &record);
    if (record.taskId >= 0) {
      ++posted;
    } else {
      run(&record);
    }
  }
  for (int i = 0; i < posted; ++i) ThreadPool_Wait(pool, records[i].taskId);
}

}  // namespace luvolens
