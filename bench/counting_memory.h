// The benchmark's platform allocator: the process heap, as on the desktop, with a count.
#pragma once

#include <cstdint>

namespace luvolens::bench {

// The most bytes held at one time since RestartPeak, beyond what was held then.
int64_t PeakBytes();
void RestartPeak();

}  // namespace luvolens::bench
