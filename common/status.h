// Result codes. They are plain integers, because the codes of stereo matching and of OpenCL travel
// the same way up to the host. Every function that returns one is [[nodiscard]].
#pragma once

#include <cstdint>
#include <type_traits>

#include <luvolens/luvolens.h>

namespace luvolens {

using Status = int32_t;

inline constexpr Status kOk = LUVO_OK;
inline constexpr Status kNotConfigured = LUVO_NOT_CONFIGURED;
inline constexpr Status kBadArgument = LUVO_BAD_ARGUMENT;
inline constexpr Status kUnsupported = LUVO_UNSUPPORTED;
inline constexpr Status kNoMemory = LUVO_NO_MEMORY;
inline constexpr Status kNoData = LUVO_NO_DATA;

// A code of a component's own space where it passes through to the host: its value, unchanged.
template <typename Code>
requires std::is_enum_v<Code>
constexpr Status PassedToHost(Code code) { return static_cast<Status>(code); }

}  // namespace luvolens
