/*
 * Before each OpenClTest, creates a short-lived environment to see whether there is a queue, and
 * otherwise skips or fails the test.
 */
#include "support/opencl.h"

#include "effects/src/cl_environment.h"

namespace luvolens::test {

void OpenClTest::SetUp() {
  GlimoraClEnvironment environment;
  if (environment.Create() == GlimoraStatus::kSuccess && environment.queue() != nullptr) return;
  if (kEmulated) GTEST_SKIP() << "There is no OpenCL device.";
  FAIL() << "There is no OpenCL device. scripts/setup installs one.";
}

}  // namespace luvolens::test
