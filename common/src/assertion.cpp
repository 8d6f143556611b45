#include "common/assertion.h"

#undef NDEBUG  // The system library declares its reporter only while assertions are on.
#include <cassert>

namespace luvolens {

void FailAssertion(const char* condition, const AssertionSite& site) {
#ifdef __ANDROID__
  __assert2(site.file, static_cast<int>(site.line), site.function, condition);
#else
  __assert_fail(condition, site.file, site.line, site.function);
#endif
}

}  // namespace luvolens
