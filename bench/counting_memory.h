// The benchmark's platform allocator: the process heap, as on the desktop, with a count.
#pragma once

#include <cstdint>

namespace luvolens::bench {

// The most bytes held at one time since RestartPeak, beyond what was held then.
int64_t PeakBytes();
void RestartPeak();

// How many blocks of at least kLargeBlockBytes were allocated since the program started.
inline constexpr int kLargeBlockBytes = 64 * 1024;
int64_t LargeAllocations();

}  // namespace luvolens::bench
