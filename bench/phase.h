// The marks around a phase whose guest instructions the instruction count plugin counts. Linux has
// neither call and answers ENOSYS, so without the plugin they do nothing.
#pragma once

#include <unistd.h>

#include <cstdint>

namespace luvolens::bench {

inline constexpr long kOpenPhaseCall = 0x8000;
inline constexpr long kClosePhaseCall = 0x8001;

// A profiled phase counts instructions by address, each less `base`.
inline void OpenPhase(bool profiled, uintptr_t base) { syscall(kOpenPhaseCall, profiled, base); }
inline void ClosePhase() { syscall(kClosePhaseCall); }

}  // namespace luvolens::bench
