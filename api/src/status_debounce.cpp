#include "api/src/status_debounce.h"

#include <atomic>

#include "common/arithmetic.h"

namespace luvolens {
namespace {

// A frame is reported when this many before it were of its kind.
constexpr int32_t kSettledStreak = 12;

// The library's only state outside its instances.
std::atomic<int32_t> sharedInconsistentStreak = 0;

// Returns the streak as it was.
int32_t ExtendInconsistentStreak() {
  int32_t before = sharedInconsistentStreak.load();
  while (!sharedInconsistentStreak.compare_exchange_weak(before, SaturateToInt(before + 1LL))) {
  }
  return before;
}

}  // namespace

Status StatusDebounce::CountEngineFrame(Status status) {
  if (status != Status::kCamerasDisagree) {
    sharedInconsistentStreak = 0;
    return CountFrame(status);
  }
  return CountFrame(ExtendInconsistentStreak() == 0 ? kOk : status);
}

Status StatusDebounce::CountFrame(Status result) {
  int32_t& ownStreak = result == kOk ? successStreak_ : failureStreak_;
  int32_t& otherStreak = result == kOk ? failureStreak_ : successStreak_;
  if (ownStreak >= kSettledStreak) reportedStatus_ = result;
  CountUp(ownStreak);
  otherStreak = 0;
  return reportedStatus_;
}

}  // namespace luvolens
