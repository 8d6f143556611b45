#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>

// Runs one input. A fault shows as a sanitizer's report or an abort.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace luvolens::test {

// Turns a fuzzer's bytes into choices. Once they are used up, it goes on with zeros.
class FuzzInput {
 public:
  FuzzInput(const uint8_t* data, size_t size) : rest_(data, size) {}

  bool empty() const { return rest_.empty(); }

  void Fill(void* destination, size_t size) {
    const size_t taken = std::min(size, rest_.size());
    std::copy_n(rest_.begin(), taken, static_cast<uint8_t*>(destination));
    std::fill_n(static_cast<uint8_t*>(destination) + taken, size - taken, 0);
    rest_ = rest_.subspan(taken);
  }

  template <typename T>
  T Any() {
    T value;
    Fill(&value, sizeof(value));
    return value;
  }

  // 0 to count - 1, for a count of at most 256.
  int Below(int count) { return Any<uint8_t>() % count; }

  // True for few bytes, and not for 0.
  bool Rarely() { return Below(16) == 15; }

  template <typename T>
  T OneOf(std::initializer_list<T> values) {
    return values.begin()[Below(static_cast<int>(values.size()))];
  }

  // Mostly a value from a little below 0 to a little above `scale`; now and then any at all.
  int32_t Around(int32_t scale) {
    if (!Rarely()) return static_cast<int32_t>((Any<uint8_t>() - 16) * int64_t{scale} / 224);
    return OneOf({INT32_MIN, INT32_MAX, Any<int32_t>()});
  }

 private:
  std::span<const uint8_t> rest_;
};

}  // namespace luvolens::test
