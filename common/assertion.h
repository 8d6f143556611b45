// Preconditions that only a mistake in the library can violate. They hold in every build, and
// nothing that a host passes in may depend on one.
#pragma once

namespace luvolens {

// What a failed assertion reports beside its condition.
struct AssertionSite {
  const char* file;
  unsigned line;
  const char* function;
};

// Reports through the system library and aborts.
[[noreturn]] void FailAssertion(const char* condition, const AssertionSite& site);

inline void Require(bool holds, const char* condition, const AssertionSite& site) {
  if (!holds) FailAssertion(condition, site);
}

}  // namespace luvolens
