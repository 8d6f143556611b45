/*
 * Keeps a ledger of memory taken through malloc and the KbxMem functions, and can refuse requests
 * for memory or threads. The wrappers at the end lead into Allocate and Release, which update one
 * mutex-guarded Ledger. Shortage sets its rationing fields, and ForEachShortage drives a scenario
 * through successive refusals. Processor counts are pretended through two separate atomics.
 */
#include "support/resources.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include <gtest/gtest.h>

#include "platform/kelbrix.h"

extern "C" {
// With the GNU linker's --wrap option, calls to malloc go to __wrap_malloc, and __real_malloc
// reaches the system's allocator.
void* __real_malloc(size_t size);
void __real_free(void* block);
int __real_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
long __real_sysconf(int name);
}

namespace luvolens::test {
namespace {

// New memory is filled with this, so that code which counts on zeros shows.
constexpr int kGarbage = 0xA5;

struct Block {
  size_t size;
  bool fromPlatform;
};

struct Ledger {
  std::mutex mutex;
  std::unordered_map<void*, Block> blocks;
  int64_t liveBytes = 0;
  int64_t platformBytes = 0;
  int64_t peakPlatformBytes = 0;
  int64_t allocations = 0;

  // One set of fields serves the whole process, so a second Shortage replaces the first, and
  // ending either ends the rationing.
  bool rationing = false;
  Resource rationed = Resource::kMemory;
  Outage outage = Outage::kLasting;
  int64_t requestsLeft = 0;  // Until the first refusal.
  bool struck = false;

  bool Grants(Resource resource) {
    if (!rationing || resource != rationed) return true;
    --requestsLeft;
    // With requestsLeft at 3, the third request brings it to 0 and is refused. The fourth makes it
    // -1, which a lasting outage still refuses and a single one grants.
    const bool refused = outage == Outage::kLasting ? requestsLeft <= 0 : requestsLeft == 0;
    struck |= refused;
    return !refused;
  }
};

// Never destroyed: exit handlers still free.
Ledger& TheLedger() {
  static Ledger& ledger = *new Ledger;
  return ledger;
}

// The mutex is not recursive, so nothing that the callback does may come back through the wrapped
// malloc or free.
template <typename Use>
auto WithLedger(Use use) {
  const std::lock_guard lock(TheLedger().mutex);
  return use(TheLedger());
}

void* Allocate(size_t size, bool fromPlatform) {
  return WithLedger([&](Ledger& ledger) -> void* {
    ++ledger.allocations;
    void* block = ledger.Grants(Resource::kMemory) ? __real_malloc(size) : nullptr;
    if (block == nullptr) return nullptr;
    std::memset(block, kGarbage, size);
    ledger.blocks[block] = {size, fromPlatform};
    ledger.liveBytes += size;
    if (fromPlatform) ledger.platformBytes += size;
    ledger.peakPlatformBytes = std::max(ledger.peakPlatformBytes, ledger.platformBytes);
    return block;
  });
}

// The heap also takes back blocks that the system library handed out, which the ledger never saw.
void Release(void* block, bool toPlatform) {
  const bool cameFromPlatform = WithLedger([&](Ledger& ledger) {
    // The entry goes before the block is freed. In the other order, another thread could receive
    // the same address and lose its new entry here.
    const auto entry = ledger.blocks.extract(block);
    if (entry.empty()) return false;
    ledger.liveBytes -= entry.mapped().size;
    if (entry.mapped().fromPlatform) ledger.platformBytes -= entry.mapped().size;
    return entry.mapped().fromPlatform;
  });
  // A null block has no entry and counts as heap memory, so free(nullptr) passes but KbxMemFree
  // with null fails the test.
  EXPECT_EQ(cameFromPlatform, toPlatform) << "A block went back to the wrong allocator.";
  __real_free(block);
}

// Zero means that the real count is reported.
std::atomic<int> pretendedConfigured = 0;
std::atomic<int> pretendedOnline = 0;

}  // namespace

int64_t LiveBytes() {
  return WithLedger([](Ledger& ledger) { return ledger.liveBytes; });
}

int64_t PeakPlatformBytes() {
  return WithLedger([](Ledger& ledger) { return ledger.peakPlatformBytes; });
}

void ResetPeakPlatformBytes() {
  // Starts from what is held now, since blocks from before the test still count.
  WithLedger([](Ledger& ledger) { ledger.peakPlatformBytes = ledger.platformBytes; });
}

int64_t AllocationCount() {
  return WithLedger([](Ledger& ledger) { return ledger.allocations; });
}

Shortage::Shortage(Resource resource, int64_t nthRequest, Outage outage) {
  WithLedger([&](Ledger& ledger) {
    ledger.rationing = true;
    ledger.rationed = resource;
    ledger.outage = outage;
    ledger.requestsLeft = nthRequest;
    ledger.struck = false;
  });
}

bool Shortage::struck() const {
  return WithLedger([](Ledger& ledger) { return ledger.struck; });
}

void Shortage::End() {
  // struck stays as it is, so it can be read after an early End. The destructor's second End then
  // changes nothing by itself.
  WithLedger([](Ledger& ledger) { ledger.rationing = false; });
}

void ForEachShortage(Resource resource, const std::function<void(Shortage&)>& scenario) {
  for (const Outage outage : {Outage::kOneRequest, Outage::kLasting}) {
    // A scenario that makes two requests runs three times per outage: refusing the first, then the
    // second, then a third that never comes. A failure stops the loop.
    for (int64_t request = 1; !testing::Test::HasFailure(); ++request) {
      SCOPED_TRACE(testing::Message() << "refusing request " << request
                                      << (outage == Outage::kLasting ? " and all after it" : ""));
      const int64_t before = LiveBytes();
      Shortage shortage(resource, request, outage);
      scenario(shortage);
      EXPECT_EQ(LiveBytes(), before) << "The scenario leaks.";
      if (shortage.struck()) continue;
      // A first run without a refusal would otherwise pass without having tested anything.
      EXPECT_GT(request, 1) << "The scenario requests nothing.";
      break;
    }
  }
}

PretendedProcessors::PretendedProcessors(int configured, int online) {
  pretendedConfigured = configured;
  pretendedOnline = online;
}

PretendedProcessors::~PretendedProcessors() {
  pretendedConfigured = 0;
  pretendedOnline = 0;
}

extern "C" {

void* __wrap_malloc(size_t size) { return Allocate(size, /*fromPlatform=*/false); }

void __wrap_free(void* block) { Release(block, /*toPlatform=*/false); }

int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*body)(void*),
                          void* argument) {
  // EAGAIN is what pthread_create returns when the system lacks the resources for a thread.
  if (!WithLedger([](Ledger& ledger) { return ledger.Grants(Resource::kThreads); })) return EAGAIN;
  return __real_pthread_create(thread, attributes, body, argument);
}

long __wrap_sysconf(int name) {
  if (name == _SC_NPROCESSORS_CONF && pretendedConfigured != 0) return pretendedConfigured;
  if (name == _SC_NPROCESSORS_ONLN && pretendedOnline != 0) return pretendedOnline;
  return __real_sysconf(name);
}

}  // extern "C"

}  // namespace luvolens::test

void* KbxMemAlloc(KbxHandle /*handle*/, uint32_t size) {
  return luvolens::test::Allocate(size, /*fromPlatform=*/true);
}

void KbxMemFree(KbxHandle /*handle*/, void* block) {
  luvolens::test::Release(block, /*toPlatform=*/true);
}

void KbxMemSet(void* block, uint8_t value, uint32_t size) { std::memset(block, value, size); }

void KbxMemCpy(void* destination, const void* source, uint32_t size) {
  std::memcpy(destination, source, size);
}

void KbxMemMgrDestroy(KbxHandle /*handle*/) {}
