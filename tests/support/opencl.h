// Tests that run kernels run them on a real OpenCL device.
#pragma once

#include <gtest/gtest.h>

namespace luvolens::test {

inline constexpr bool kEmulated = LUVOLENS_EMULATED;

// Without a device such a test fails, except under emulation, where it is skipped.
class OpenClTest : public testing::Test {
 protected:
  void SetUp() override;
};

}  // namespace luvolens::test
