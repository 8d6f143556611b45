#include "support/opencl.h"

#include <cstdlib>

#include "effects/src/cl_environment.h"

namespace luvolens::test {

void OpenClTest::SetUp() {
  // PoCL would otherwise compile each kernel anew for every shape of work group.
  setenv("POCL_WORK_GROUP_SPECIALIZATION", "0", /*overwrite=*/0);

  GlimoraClEnvironment environment;
  if (environment.Create() == kOk && environment.queue() != nullptr) return;
  if (kEmulated) GTEST_SKIP() << "There is no OpenCL device.";
  FAIL() << "There is no OpenCL device. scripts/setup installs one.";
}

}  // namespace luvolens::test

// PoCL's compiler never frees its tables. Objects that the library itself failed to release come
// from PoCL's own code, and are still reported.
extern "C" [[gnu::visibility("default")]] const char* __lsan_default_suppressions() {
  return "leak:libLLVM\nleak:libclang-cpp\n";
}
