/*
 * Turns stored hexadecimal digits back into text, and gives it out only when the exclusive or over
 * all bytes, the check byte included, comes to 0. Decode empties the buffer first, so a failed
 * call leaves nothing of the last text; TakeDecoded calls Decode and moves the buffer out.
 */
#include "effects/src/source_decoder.h"

#include <span>
#include <string_view>
#include <utility>

namespace luvolens {
namespace {

constexpr std::string_view kDigits = "0123456789ABCDEF";
constexpr size_t kPayloadMultiple = 8;

// The check byte's place in `text` receives the terminator.
bool DecodeInto(std::string_view digits, std::span<char> text) {
  size_t check = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const size_t high = kDigits.find(digits[2 * i]);
    const size_t low = kDigits.find(digits[2 * i + 1]);
    if (high == std::string_view::npos || low == std::string_view::npos) return false;
    text[i] = static_cast<char>(high << 4 | low);
    check ^= high << 4 | low;
  }
  text.back() = '\0';
  return check == 0;
}

}  // namespace

const char* GlimoraSourceDecoder::Decode(const char* stored) {
  buffer_ = {};
  ranOutOfMemory_ = false;
  const std::string_view digits = stored != nullptr ? stored : "";
  const size_t bytes = digits.size() / 2;
  // A whole number of payload groups and the check byte: 17 bytes, so 34 digits, pass, 16 do not,
  // and a check byte alone is refused.
  if (digits.size() % 2 != 0 || bytes == 1 || bytes % kPayloadMultiple != 1) return nullptr;

  auto text = HeapBuffer<char>::Allocate(static_cast<int64_t>(bytes));
  ranOutOfMemory_ = !text;
  if (text && DecodeInto(digits, text.span())) buffer_ = std::move(text);
  return buffer_.data();
}

HeapBuffer<char> GlimoraSourceDecoder::TakeDecoded(const char* stored) {
  Decode(stored);
  return std::move(buffer_);
}

}  // namespace luvolens
