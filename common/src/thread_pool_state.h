#pragma once

#include <pthread.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "common/thread_pool.h"

namespace luvolens {

inline constexpr int kMaxPoolWorkers = 16;
inline constexpr int kPoolRingSize = 32;
inline constexpr int32_t kLastTaskId = 0x7FFFFFFE;

// A first-in, first-out queue that never allocates.
template <typename T>
class PoolRing {
 public:
  int count() const { return count_; }
  bool empty() const { return count_ == 0; }
  bool full() const { return count_ == kPoolRingSize; }

  void Push(const T& item) { items_[(head_ + count_++) % kPoolRingSize] = item; }

  T Pop() {
    const T item = items_[head_];
    head_ = (head_ + 1) % kPoolRingSize;
    --count_;
    return item;
  }

 private:
  std::array<T, kPoolRingSize> items_ = {};
  int head_ = 0;
  int count_ = 0;
};

struct PoolTask {
  TaskFunction function;
  void* argument;
  int32_t id;
};

// The two mutexes are never held together, and neither is held while a task runs.
struct ThreadPool {
  std::mutex queueMutex;
  std::condition_variable workCond;
  PoolRing<PoolTask> tasks;
  int32_t nextId = 0;
  bool stopping = false;

  std::mutex doneMutex;
  std::condition_variable doneCond;
  PoolRing<int32_t> doneIds;

  // POSIX threads, because std::thread can report a failed start only by throwing.
  std::array<pthread_t, kMaxPoolWorkers> threads = {};
  int threadCount = 0;
  KbxHandle memoryHandle = kDefaultMemoryHandle;
};

}  // namespace luvolens
