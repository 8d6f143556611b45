/*
 * Runs the tests with a listener that compares LiveBytes before and after each one, so memory
 * still held at the end fails it.
 */
#include <gtest/gtest.h>

#include "support/resources.h"

namespace luvolens::test {
namespace {

class LeakCheck : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& /*test*/) override {
    ResetPeakPlatformBytes();
    before_ = LiveBytes();
  }
  void OnTestEnd(const testing::TestInfo& /*test*/) override {
    EXPECT_EQ(LiveBytes(), before_) << "The test leaks.";
  }

  int64_t before_ = 0;
};

}  // namespace
}  // namespace luvolens::test

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // The list takes ownership of the listener.
  testing::UnitTest::GetInstance()->listeners().Append(new luvolens::test::LeakCheck);
  return RUN_ALL_TESTS();
}
