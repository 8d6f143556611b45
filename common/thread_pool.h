// The library's one source of threads. Most work reaches it through RunStripes (common/stripes.h).
#pragma once

#include <cstdint>
#include <utility>

#include "common/memory.h"
#include "common/status.h"

namespace luvolens {

struct ThreadPool;

using TaskFunction = void (*)(void* argument);

// Formatted by hand: clang-format 14 breaks an enumeration that carries an attribute.
// clang-format off
enum class [[nodiscard]] PoolStatus : int32_t {
  kSuccess = 0,
  kMissing = -1,
  kStopping = -3,  // Another destroy is under way.
  kQueueFull = -4,
};
// clang-format on

// ThreadPool_Post answers with a task id, or with one of these below 0.
inline constexpr int32_t kPoolMissing = static_cast<int32_t>(PoolStatus::kMissing);
inline constexpr int32_t kPoolQueueFull = static_cast<int32_t>(PoolStatus::kQueueFull);

// Asks ThreadPool_Create for one worker per online processor.
inline constexpr uint32_t kWorkerPerProcessor = 0;

// Lets running tasks finish, drops queued ones, and releases the pool.
// Returns kSuccess, kMissing, or kStopping.
PoolStatus ThreadPool_Destroy(ThreadPool* pool);

using OwnedPool = Handle<ThreadPool, ThreadPool_Destroy>;

// Starts `workers` threads, but no more than the system has processors, nor than 16. The default
// memory handle takes the pool from the process heap, any other from the platform. The result is
// null when memory or threads run out.
[[nodiscard]] OwnedPool ThreadPool_Create(KbxHandle memoryHandle, uint32_t workers);

// 0 for a null pool.
int ThreadPool_WorkerCount(const ThreadPool* pool);

// Queues a task; tasks start in posting order. Returns its id (0 or more), kPoolMissing, or
// kPoolQueueFull when 32 are waiting to start. The poster must wait for every id exactly once, and
// may leave no more than 32 outstanding.
[[nodiscard]] int32_t ThreadPool_Post(ThreadPool* pool, TaskFunction function, void* argument);

// Blocks until the task has finished; what it wrote is then visible. Only one thread at a time may
// wait on a pool. Returns kSuccess or kMissing.
PoolStatus ThreadPool_Wait(ThreadPool* pool, int32_t id);

// A task that a pool has taken, until it has been waited for. It is waited for exactly once: by
// Wait, by the assignment of another task over it, or else at its end. So an owner must outlive
// what the task uses, and the pool must outlive the owner.
class [[nodiscard]] PostedTask {
 public:
  PostedTask() = default;
  PostedTask(PostedTask&& other) noexcept
      : pool_(std::exchange(other.pool_, nullptr)), id_(other.id_) {}
  PostedTask& operator=(PostedTask&& other) noexcept {
    Wait();
    pool_ = std::exchange(other.pool_, nullptr);
    id_ = other.id_;
    return *this;
  }
  ~PostedTask() { Wait(); }

  // False for a refused post, and once the task has been waited for.
  explicit operator bool() const { return pool_ != nullptr; }

  // Blocks until the task has finished, as ThreadPool_Wait does; at once when there is none.
  void Wait();

 private:
  friend PostedTask PostTask(ThreadPool* pool, TaskFunction function, void* argument);
  PostedTask(ThreadPool* pool, int32_t id) : pool_(pool), id_(id) {}

  ThreadPool* pool_ = nullptr;
  int32_t id_ = 0;
};

// Queues a task as ThreadPool_Post does. The result is empty when the post is refused, and the task
// will then never run.
PostedTask PostTask(ThreadPool* pool, TaskFunction function, void* argument);

}  // namespace luvolens
