#pragma once

#include <cstdint>
#include <latch>
#include <vector>

#include "common/thread_pool.h"

namespace luvolens::test {

// While it lives, every worker of the pool is held inside a task and the queue is full, so that the
// pool refuses every post. At its end it waits for its own tasks, which leaves the pool as it was.
// The pool's finished tasks must all have been waited for: the ring of finished ids has no room for
// theirs beside a full queue.
class JammedPool {
 public:
  explicit JammedPool(ThreadPool* pool)
      : pool_(pool), workers_(ThreadPool_WorkerCount(pool)), held_(workers_) {
    for (int i = 0; i < workers_; ++i) Post(Hold);
    held_.wait();
    while (Post(Queue)) continue;
  }
  JammedPool(const JammedPool&) = delete;

  // The held tasks are claimed before the queued ones may finish, which fills the ring.
  ~JammedPool() {
    holdEnds_.count_down();
    for (int i = 0; i < workers_; ++i) static_cast<void>(ThreadPool_Wait(pool_, ids_[i]));
    queueEnds_.count_down();
    for (size_t i = workers_; i < ids_.size(); ++i) {
      static_cast<void>(ThreadPool_Wait(pool_, ids_[i]));
    }
  }

 private:
  static void Hold(void* self) {
    static_cast<JammedPool*>(self)->held_.count_down();
    static_cast<JammedPool*>(self)->holdEnds_.wait();
  }
  static void Queue(void* self) { static_cast<JammedPool*>(self)->queueEnds_.wait(); }

  bool Post(TaskFunction task) {
    const int32_t id = ThreadPool_Post(pool_, task, this);
    if (id >= 0) ids_.push_back(id);
    return id >= 0;
  }

  ThreadPool* pool_;
  int workers_;
  std::latch held_;
  std::latch holdEnds_{1};
  std::latch queueEnds_{1};
  std::vector<int32_t> ids_;
};

}  // namespace luvolens::test
