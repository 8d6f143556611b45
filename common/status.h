// The library's result codes, with the values that the host is told. A component with codes of its
// own gives them a type of its own, and they join these only through PassedToHost. Every function
// that returns a result is [[nodiscard]].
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

// Why a caller does not read a result.
enum class Unread {
  kCannotFail,  // The callee exists and the arguments are valid by construction: the answer is kOk.
  kFailureServesToo,  // What a failure leaves in the outputs is as good to the caller.
};

template <typename Code>
constexpr void DropResult(Code /*code*/, Unread /*reason*/) {}

}  // namespace luvolens
