/*
 * Checks that the decoder turns upper-case hexadecimal text into a C string, with or without zero
 * bytes as fill, and that damaged text yields null without being reported as a shortage of memory.
 */
#include "effects/src/source_decoder.h"

#include <gtest/gtest.h>

namespace luvolens::test {
namespace {

TEST(SourceDecoder, EndsTheTextWithOrWithoutFill) {
  GlimoraSourceDecoder decoder;
  EXPECT_STREQ(decoder.Decode("6A6B6C00000000006D"), "jkl");
  EXPECT_STREQ(decoder.TakeDecoded("616263646566676808").data(), "abcdefgh");
}

TEST(SourceDecoder, RefusesDamagedText) {
  GlimoraSourceDecoder decoder;
  for (const char* stored : {"", "00", "6162630000000060", "6162630000000000600",
                             "616263000000000061", "6a6b6c00000000006d", "6162630G0000000060"}) {
    EXPECT_EQ(decoder.Decode(stored), nullptr) << stored;
    EXPECT_FALSE(decoder.ranOutOfMemory());
  }
}

}  // namespace
}  // namespace luvolens::test
