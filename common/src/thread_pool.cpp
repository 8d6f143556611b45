/*
 * Runs tasks on a fixed set of POSIX threads. ThreadPool_Post queues a task and hands out an id; a
 * worker takes the task, runs it and puts the id among the finished ones, where ThreadPool_Wait
 * claims it. One mutex guards the queue, another the finished ids. ThreadPool_Destroy joins the
 * workers before it frees the pool they share.
 */
#include "common/thread_pool.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "common/src/thread_pool_state.h"

namespace luvolens {
namespace {

void* ThreadPool_AllocMem(KbxHandle handle, int64_t bytes) {
  return handle == kDefaultMemoryHandle ? HeapMemory::Allocate(bytes)
                                        : PlatformMemory::Allocate(bytes, handle);
}

void ThreadPool_FreeMem(KbxHandle handle, void* block) {
  handle == kDefaultMemoryHandle ? HeapMemory::Free(block) : PlatformMemory::Free(block, handle);
}

// At least 1, also when the system cannot tell: a pool without workers would never finish a task.
uint32_t ProcessorCount(int query) {
  return static_cast<uint32_t>(std::clamp<long>(sysconf(query), 1, kMaxPoolWorkers));
}

int WorkerCount(uint32_t requested) {
  if (requested == kWorkerPerProcessor) return ProcessorCount(_SC_NPROCESSORS_ONLN);
  // The cap also keeps the count within the threads array, as ProcessorCount is at most
  // kMaxPoolWorkers. Asking for 12 on a machine with 8 processors gives 8.
  return std::min(requested, ProcessorCount(_SC_NPROCESSORS_CONF));
}

// Blocks until there is a task; gives none once the pool is stopping.
std::optional<PoolTask> TakeTask(ThreadPool& pool) {
  std::unique_lock lock(pool.queueMutex);
  pool.workCond.wait(lock, [&] { return pool.stopping || !pool.tasks.empty(); });
  // Stopping is tested before the queue, so tasks still waiting at that moment are not run.
  if (pool.stopping) return std::nullopt;
  return pool.tasks.Pop();
}

void ReportDone(ThreadPool& pool, int32_t id) {
  {
    const std::lock_guard lock(pool.doneMutex);
    if (pool.doneIds.full()) {
      std::fputs("Task lost", stdout);  // Without a line ending: logs are searched for these bytes.
    } else {
      pool.doneIds.Push(id);
    }
  }
  pool.doneCond.notify_one();
}

// Removes `id` if the ring holds it. The ids that are passed over go to the back.
bool ClaimId(PoolRing<int32_t>& doneIds, int32_t id) {
  // The count is read once, so one pass sees each id once. Claiming 7 from 4, 7, 9 leaves 9, 4.
  for (int unseen = doneIds.count(); unseen > 0; --unseen) {
    const int32_t oldest = doneIds.Pop();
    if (oldest == id) return true;
    doneIds.Push(oldest);
  }
  return false;
}

void* ThreadPool_RunWorker(void* argument) {
  ThreadPool& pool = *static_cast<ThreadPool*>(argument);
  while (const std::optional<PoolTask> task = TakeTask(pool)) {
    task->function(task->argument);
    ReportDone(pool, task->id);
  }
  return nullptr;
}

}  // namespace

OwnedPool ThreadPool_Create(KbxHandle memoryHandle, uint32_t workers) {
  void* block = ThreadPool_AllocMem(memoryHandle, sizeof(ThreadPool));
  if (block == nullptr) return nullptr;
  OwnedPool pool(new (block) ThreadPool);
  pool->memoryHandle = memoryHandle;

  // threadCount grows only after a thread has started, so it is also the number of threads to
  // join.
  for (const int wanted = WorkerCount(workers); pool->threadCount < wanted; ++pool->threadCount) {
    pthread_t* thread = &pool->threads[pool->threadCount];
    if (pthread_create(thread, nullptr, ThreadPool_RunWorker, pool.get()) != 0) return nullptr;
  }
  return pool;
}

int ThreadPool_WorkerCount(const ThreadPool* pool) {
  return pool != nullptr ? pool->threadCount : 0;
}

int32_t ThreadPool_Post(ThreadPool* pool, TaskFunction function, void* argument) {
  if (pool == nullptr) return kPoolMissing;

  std::unique_lock lock(pool->queueMutex);
  if (pool->tasks.full()) return kPoolQueueFull;
  // After id 2147483646, nextId is 2147483647, which the next call turns into 0. The sum below
  // thus cannot overflow, and ids are never negative.
  const int32_t id = pool->nextId <= kLastTaskId ? pool->nextId : 0;
  pool->nextId = id + 1;
  pool->tasks.Push({function, argument, id});
  lock.unlock();

  pool->workCond.notify_one();
  return id;
}

PoolStatus ThreadPool_Wait(ThreadPool* pool, int32_t id) {
  if (pool == nullptr) return PoolStatus::kMissing;

  std::unique_lock lock(pool->doneMutex);
  // The check itself removes the id, so an id can be waited for only once; a second wait would
  // block.
  pool->doneCond.wait(lock, [&] { return ClaimId(pool->doneIds, id); });
  return PoolStatus::kSuccess;
}

void PostedTask::Wait() {
  // Only a missing pool is refused.
  if (pool_ != nullptr) {
    // pool_ is emptied first, so that a repeated call does not wait for an id already claimed.
    DropResult(ThreadPool_Wait(std::exchange(pool_, nullptr), id_), Unread::kCannotFail);
  }
}

PostedTask PostTask(ThreadPool* pool, TaskFunction function, void* argument) {
  const int32_t id = ThreadPool_Post(pool, function, argument);
  return id >= 0 ? PostedTask(pool, id) : PostedTask();
}

PoolStatus ThreadPool_Destroy(ThreadPool* pool) {
  if (pool == nullptr) return PoolStatus::kMissing;
  {
    const std::lock_guard lock(pool->queueMutex);
    if (pool->stopping) return PoolStatus::kStopping;
    // Set under the queue's mutex: otherwise a worker between its check and its sleep could miss
    // the wake-up.
    pool->stopping = true;
  }
  pool->workCond.notify_all();
  for (int i = 0; i < pool->threadCount; ++i) pthread_join(pool->threads[i], nullptr);

  // Read now, because the handle lives in the object that is destroyed next.
  const KbxHandle memoryHandle = pool->memoryHandle;
  std::destroy_at(pool);
  ThreadPool_FreeMem(memoryHandle, pool);
  return PoolStatus::kSuccess;
}

}  // namespace luvolens
