// The library's result codes, with the values that the host is told. A component with codes of its
// own gives them a type of its own, and they join these only through PassedToHost; only the
// exported functions make plain integers of them, through Exported. Every result is [[nodiscard]].
#pragma once

#include <cstdint>
#include <type_traits>

#include <luvolens/luvolens.h>

namespace luvolens {

// Formatted by hand: clang-format 14 breaks an enumeration that carries an attribute.
// clang-format off
enum class [[nodiscard]] Status : int32_t {
  kOk = LUVO_OK,
  kNotConfigured = LUVO_NOT_CONFIGURED,
  kBadArgument = LUVO_BAD_ARGUMENT,
  kUnsupported = LUVO_UNSUPPORTED,
  kNoMemory = LUVO_NO_MEMORY,
  kNoData = LUVO_NO_DATA,
  kNoMatch = LUVO_STATUS_NO_MATCH,
  kCamerasDisagree = LUVO_STATUS_CAMERAS_DISAGREE,
  kFlatScene = LUVO_STATUS_FLAT_SCENE,
  kSubjectTooFar = LUVO_STATUS_SUBJECT_TOO_FAR,
};
// clang-format on

// The common ones go by their short names too.
inline constexpr Status kOk = Status::kOk;
inline constexpr Status kNotConfigured = Status::kNotConfigured;
inline constexpr Status kBadArgument = Status::kBadArgument;
inline constexpr Status kUnsupported = Status::kUnsupported;
inline constexpr Status kNoMemory = Status::kNoMemory;
inline constexpr Status kNoData = Status::kNoData;

// A code of a component's own space where it passes through to the host: its value, unchanged.
template <typename Code>
requires std::is_enum_v<Code>
constexpr Status PassedToHost(Code code) { return static_cast<Status>(code); }

// A result as the exported functions answer with it.
constexpr int32_t Exported(Status status) { return static_cast<int32_t>(status); }

// Why a caller does not read a result.
enum class Unread {
  kCannotFail,  // The callee exists and the arguments are valid by construction: the answer is kOk.
  kFailureServesToo,  // What a failure leaves in the outputs is as good to the caller.
  kReportedLater,     // A later step meets the same failure, and reports it.
  kAlreadyFailing,    // The caller answers with a failure of its own, whatever this one answers.
};

template <typename Code>
constexpr void DropResult(Code /*code*/, Unread /*reason*/) {}

}  // namespace luvolens
