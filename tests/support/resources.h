// Watches and rations what the library takes from the system: memory of both kinds, threads and
// processors. A test that ends with memory still allocated fails.
#pragma once

#include <cstdint>
#include <functional>

namespace luvolens::test {

// Bytes held from the platform allocator and the process heap together.
int64_t LiveBytes();

// The most bytes held from the platform allocator at one time since the test began.
int64_t PeakPlatformBytes();

// Requests for memory of either kind so far, granted or not.
int64_t AllocationCount();

enum class Resource { kMemory, kThreads };
enum class Outage { kOneRequest, kLasting };

// While it lives, refuses the n-th request from now (counted from 1), and with a lasting outage all
// that follow.
class Shortage {
 public:
  explicit Shortage(Resource resource, int64_t nthRequest = 1, Outage outage = Outage::kLasting);
  Shortage(const Shortage&) = delete;
  ~Shortage() { End(); }

  // Whether a request has been refused.
  bool struck() const;
  void End();
};

// Runs `scenario` with its first request refused, then with its second, and so on until a run meets
// no refusal; all that once for each kind of outage. No run may leak.
void ForEachShortage(Resource resource, const std::function<void(Shortage&)>& scenario);

// While it lives, the system reports these processor counts.
class PretendedProcessors {
 public:
  PretendedProcessors(int configured, int online);
  PretendedProcessors(const PretendedProcessors&) = delete;
  ~PretendedProcessors();
};

// For main.cpp.
void ResetPeakPlatformBytes();

}  // namespace luvolens::test
