// What the light-spot effects answer. The handle passes every code on as it is.
#pragma once

#include <cstdint>

#include "common/status.h"

namespace luvolens {

// The results of the light-spot effects. Beside these, OpenCL's own error codes, all negative, are
// results too, and are passed on as they are (FromOpenCl).
// Formatted by hand: clang-format 14 breaks an enumeration that carries an attribute.
// clang-format off
enum class [[nodiscard]] GlimoraStatus : int32_t {
  // The library's own values.
  kSuccess = static_cast<int32_t>(Status::kOk),
  kBadInput = static_cast<int32_t>(Status::kBadArgument),
  kNotSupported = static_cast<int32_t>(Status::kUnsupported),
  kOutOfMemory = static_cast<int32_t>(Status::kNoMemory),
  kNoEffect = static_cast<int32_t>(Status::kNoData),  // The handle holds none.

  // The light-spot effects' own.
  kNoSource = -1,  // A program or a kernel was asked for without a text, a program or a name.
  kNotBuilt = -30,  // An OpenCL effect has not been set up.
};
// clang-format on

inline constexpr GlimoraStatus kGlimoraNoSource = GlimoraStatus::kNoSource;
inline constexpr GlimoraStatus kGlimoraNotBuilt = GlimoraStatus::kNotBuilt;

// An OpenCL error code as a result of the effects: CL_SUCCESS is kSuccess, any other keeps its
// value.
constexpr GlimoraStatus FromOpenCl(int32_t error) { return static_cast<GlimoraStatus>(error); }

}  // namespace luvolens
