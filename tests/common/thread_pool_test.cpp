/*
 * Tests the thread pool, the task handle that waits by itself, and the splitting of rows into
 * stripes. Posting yields an id that a wait later claims, and the cases push this cycle to its
 * limits: a full queue, wrapping ids, unclaimed results and destruction during a task. A worker
 * held on a latch makes the timing of these cases certain.
 */
#include "common/thread_pool.h"

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/src/thread_pool_state.h"
#include "common/stripes.h"
#include "support/jammed_pool.h"
#include "support/resources.h"

namespace luvolens::test {
namespace {

void Count(void* counter) { ++*static_cast<std::atomic<int>*>(counter); }

// A pool whose only worker is held inside a task until Release.
struct BusyPool {
  BusyPool() {
    const TaskFunction hold = [](void* self) {
      static_cast<BusyPool*>(self)->started.count_down();
      static_cast<BusyPool*>(self)->released.wait();
    };
    EXPECT_GE(ThreadPool_Post(pool.get(), hold, this), 0);
    // Once the task has started it no longer occupies the queue, so a test can count on every
    // slot.
    started.wait();
  }
  void Release() { released.count_down(); }

  std::latch started{1};
  std::latch released{1};
  // Declared last so that it is destroyed first, while the latches its worker uses still exist.
  // Release must come before that, or the worker never finishes.
  OwnedPool pool = ThreadPool_Create(kDefaultMemoryHandle, 1);
};

TEST(ThreadPool, WorkerCountFollowsTheProcessors) {
  // A request is capped by the configured processors and by 16, whatever is online: 3 of 8 stays 3
  // with one online. A request of 0 takes the online count, and a failed query still gives one
  // worker.
  const struct {
    uint32_t requested;
    int configured, online, workers;
  } cases[] = {{3, 8, 1, 3},    {3, 2, 2, 2},    {0, 8, 5, 5},
               {0, 20, 20, 16}, {99, 20, 1, 16}, {0, -1, -1, 1}};
  for (const auto& [requested, configured, online, workers] : cases) {
    const PretendedProcessors processors(configured, online);
    EXPECT_EQ(ThreadPool_Create(kDefaultMemoryHandle, requested)->threadCount, workers);
  }
}

TEST(ThreadPool, RunsTasksInOrderAndIsWaitedForInAny) {
  struct Ticket {
    int* next;
    int drawn;
  };
  // The plain counter needs no lock because the single worker runs one task at a time.
  const TaskFunction draw = [](void* ticket) {
    static_cast<Ticket*>(ticket)->drawn = (*static_cast<Ticket*>(ticket)->next)++;
  };
  const OwnedPool pool = ThreadPool_Create(kDefaultMemoryHandle, 1);
  int next = 0;
  for (int round = 0; round < 5; ++round) {
    std::vector<Ticket> tickets(20, {&next, -1});
    for (int i = 0; i < 20; ++i) {
      EXPECT_EQ(ThreadPool_Post(pool.get(), draw, &tickets[i]), 20 * round + i);
    }
    // Waiting for the newest first means the older tasks have already finished, and their results
    // must still be claimable.
    for (int i = 19; i >= 0; --i) {
      EXPECT_EQ(ThreadPool_Wait(pool.get(), 20 * round + i), PoolStatus::kSuccess);
      EXPECT_EQ(tickets[i].drawn, 20 * round + i);
    }
  }
}

TEST(ThreadPool, IdsWrapBeforeTheyTurnNegative) {
  const OwnedPool pool = ThreadPool_Create(kDefaultMemoryHandle, 1);
  // 0x7FFFFFFF is skipped, so the id after 0x7FFFFFFE is 0. Negative values are kept for errors.
  pool->nextId = 0x7FFFFFFE;
  std::atomic<int> runs = 0;
  for (const int32_t expected : {0x7FFFFFFE, 0, 1}) {
    ASSERT_EQ(ThreadPool_Post(pool.get(), Count, &runs), expected);
    EXPECT_EQ(ThreadPool_Wait(pool.get(), expected), PoolStatus::kSuccess);
  }
}

TEST(ThreadPool, RefusesThe33rdTaskAndReportsThe33rdUnclaimedId) {
  std::atomic<int> runs = 0;
  BusyPool busy;
  // The held task has left the queue, so all 32 places are free.
  for (int i = 0; i < 32; ++i) EXPECT_GE(ThreadPool_Post(busy.pool.get(), Count, &runs), 0);
  EXPECT_EQ(ThreadPool_Post(busy.pool.get(), Count, &runs), kPoolQueueFull);

  testing::internal::CaptureStdout();
  busy.Release();
  while (runs < 32) std::this_thread::yield();
  // The counter reaches 32 inside the last task, before the worker has dealt with its id.
  // Destroying the pool waits for that, so the output is complete when read. The held task and
  // these 32 make 33 unclaimed ids.
  busy.pool.reset();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Task lost");
}

TEST(ThreadPool, DestroyFinishesTheRunningTaskAndDropsTheQueued) {
  std::atomic<int> runs = 0;
  BusyPool busy;
  ThreadPool* pool = busy.pool.release();
  EXPECT_GE(ThreadPool_Post(pool, Count, &runs), 0);

  std::thread destroyer([&] { EXPECT_EQ(ThreadPool_Destroy(pool), PoolStatus::kSuccess); });
  // The flag is read under the pool's own lock. The second Destroy must come after the flag is set
  // and before Release, since the first call may free the pool as soon as the worker is done.
  const auto stopping = [&] {
    const std::lock_guard lock(pool->queueMutex);
    return pool->stopping;
  };
  while (!stopping()) std::this_thread::yield();
  EXPECT_EQ(ThreadPool_Destroy(pool), PoolStatus::kStopping);
  busy.Release();
  destroyer.join();
  EXPECT_EQ(runs, 0);
}

TEST(ThreadPool, NullPoolIsReported) {
  EXPECT_EQ(ThreadPool_Post(nullptr, Count, nullptr), kPoolMissing);
  EXPECT_EQ(ThreadPool_Wait(nullptr, 0), PoolStatus::kMissing);
  EXPECT_EQ(ThreadPool_Destroy(nullptr), PoolStatus::kMissing);
}

TEST(ThreadPool, FailedCreationLeavesNothingBehind) {
  for (const Resource resource : {Resource::kMemory, Resource::kThreads}) {
    for (const KbxHandle handle : {0, 7}) {
      ForEachShortage(resource, [&](Shortage& shortage) {
        const OwnedPool pool = ThreadPool_Create(handle, 3);
        // Creation gives null exactly when a shortage struck, whichever allocation or thread it
        // hit.
        EXPECT_EQ(pool == nullptr, shortage.struck());
      });
    }
  }
}

TEST(PostedTask, IsWaitedForOnceWhenReplacedOrAtItsEnd) {
  const OwnedPool pool = ThreadPool_Create(kDefaultMemoryHandle, 1);
  std::atomic<int> runs = 0;
  testing::internal::CaptureStdout();
  {
    PostedTask task;
    // More tasks than the pool has room for unclaimed ids. Each assignment waits for the task it
    // replaces, so nothing is reported lost.
    for (int i = 0; i < 40; ++i) {
      task = PostTask(pool.get(), Count, &runs);
      EXPECT_TRUE(task);
    }
    PostedTask moved = std::move(task);
    EXPECT_FALSE(task);
    task.Wait();
  }
  // The moved-to handle waited at the end of the block, so the last task is counted too.
  EXPECT_EQ(runs, 40);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(PostedTask, ARefusedPostHoldsNothingToWaitFor) {
  const OwnedPool pool = ThreadPool_Create(kDefaultMemoryHandle, 1);
  std::atomic<int> runs = 0;
  {
    const JammedPool jam(pool.get());
    PostedTask refused = PostTask(pool.get(), Count, &runs);
    EXPECT_FALSE(refused);
    refused.Wait();
  }
  EXPECT_FALSE(PostTask(nullptr, Count, &runs));
  EXPECT_EQ(runs, 0);
}

std::vector<RowRange> StripesOf(ThreadPool* pool, const StripePlan& plan) {
  std::vector<RowRange> ranges(kMaxStripes);
  // Each stripe writes only the entry of its own index, so the workers need no lock. Entries left
  // empty are erased afterwards.
  RunStripes(pool, plan, [&](Stripe stripe) { ranges[stripe.index] = stripe.rows; });
  std::erase(ranges, RowRange{});
  return ranges;
}

TEST(Stripes, CoverEveryRowOnce) {
  using Ranges = std::vector<RowRange>;
  const OwnedPool pool = ThreadPool_Create(kDefaultMemoryHandle, 3);
  // Eleven rows in three stripes give 3 each, and the last takes the remaining 5. With a multiple
  // of 2 the height drops to 2 and the last gets 7. Fewer rows than stripes run as one stripe.
  EXPECT_EQ(StripesOf(pool.get(), {11, 3}), (Ranges{{0, 3}, {3, 6}, {6, 11}}));
  EXPECT_EQ(StripesOf(pool.get(), {11, 3, 2}), (Ranges{{0, 2}, {2, 4}, {4, 11}}));
  EXPECT_EQ(StripesOf(pool.get(), {5, 8}), (Ranges{{0, 5}}));
  EXPECT_EQ(StripesOf(pool.get(), {0, 8}), Ranges{});
  EXPECT_EQ(StripesOf(pool.get(), {100, 40}).size(), size_t{kMaxStripes});
  EXPECT_EQ(StripesOf(nullptr, {100, 8}), (Ranges{{0, 100}}));
}

}  // namespace
}  // namespace luvolens::test
