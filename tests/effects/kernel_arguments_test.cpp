/*
 * Compares each argument record with the parameter list of the kernel it is launched on. The
 * stored program is decoded, stripped of comments and searched for the kernel, and its parameters
 * become a string of letters. The record's fields, visited in launch order, give a second string,
 * and the two must be equal. No device is needed.
 */
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "effects/src/masked_spin_effects.h"
#include "effects/src/source_decoder.h"
#include "effects/src/spin_filter_effect.h"
#include "effects/src/zoom_blur_effect.h"
#include "effects/src/zoom_filter_effect.h"
#include "stored/live_spin.h"
#include "stored/spin_blur_with_buffer.h"
#include "stored/spin_filter.h"
#include "stored/zoom_blur.h"
#include "stored/zoom_filter.h"

namespace luvolens::test {
namespace {

// A letter for each parameter: b for a buffer, i for an int, f for a float, ? for anything else.
using Signature = std::string;

// Comments go first because a comma or parenthesis inside one would upset the splitting of the
// list. The newline stays, so the neighbouring lines are not joined.
std::string WithoutComments(std::string text) {
  for (size_t start; (start = text.find("//")) != std::string::npos;) {
    text.erase(start, text.find('\n', start) - start);
  }
  return text;
}

Signature ParametersOf(const char* storedProgram, const std::string& kernel) {
  GlimoraSourceDecoder decoder;
  const std::string text = WithoutComments(decoder.Decode(storedProgram));
  const size_t name = text.find("kernel void " + kernel + "(");
  // "missing" can't equal a string made of b, i and f, so an absent kernel fails the comparison
  // and shows why.
  if (name == std::string::npos) return "missing";
  const size_t begin = text.find('(', name) + 1;
  // The list ends at the first closing parenthesis, so a parameter must not contain one.
  const std::string list = text.substr(begin, text.find(')', begin) - begin);

  Signature signature;
  std::istringstream parameters(list);
  for (std::string parameter; std::getline(parameters, parameter, ',');) {
    std::istringstream words(parameter);
    const std::set<std::string> kinds(std::istream_iterator<std::string>(words), {});
    // The star is tested first, so a pointer to float counts as a buffer. Types are compared as
    // whole words: uint is neither int nor float and gives '?', which no record produces. As an
    // example, "global uchar* a, int b, float c" gives "bif".
    signature += parameter.find('*') != std::string::npos ? 'b'
                 : kinds.contains("int")                  ? 'i'
                 : kinds.contains("float")                ? 'f'
                                                          : '?';
  }
  return signature;
}

// What a launch passes for the record, in the same notation.
template <typename Arguments>
Signature FieldsOf() {
  Signature signature;
  ForEachKernelValue(Arguments{}, [&](const auto& value) {
    using Value = std::decay_t<decltype(value)>;
    // Only the type counts, not the value. Whatever is neither cl_mem nor float is taken for an
    // int.
    signature += std::same_as<Value, cl_mem> ? 'b' : std::same_as<Value, float> ? 'f' : 'i';
  });
  return signature;
}

template <typename Arguments>
void ExpectFieldsFollowTheKernel(const char* storedProgram) {
  SCOPED_TRACE(Arguments::kKernelName);
  // Kinds and order are compared, not names: exchanging an int with a float shows up here,
  // exchanging two ints does not.
  EXPECT_EQ(FieldsOf<Arguments>(), ParametersOf(storedProgram, Arguments::kKernelName));
}

TEST(KernelArguments, FollowTheParametersOfTheirKernel) {
  ExpectFieldsFollowTheKernel<SpinFilterArguments>(kSpinFilterProgram);
  ExpectFieldsFollowTheKernel<ZoomFilterArguments>(kZoomFilterProgram);
  // The zoom filter's program holds this kernel too.
  ExpectFieldsFollowTheKernel<ResizeArguments>(kZoomFilterProgram);
  ExpectFieldsFollowTheKernel<LiveSpinArguments>(kLiveSpinProgram);
  ExpectFieldsFollowTheKernel<SpinBlurWithBufferArguments>(kSpinBlurWithBufferProgram);
  ExpectFieldsFollowTheKernel<ZoomBlurArguments>(kZoomBlurProgram);
}

}  // namespace
}  // namespace luvolens::test
