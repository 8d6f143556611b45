// Reads an OpenCL program from the form in which the library stores it: the text, zeros up to a
// multiple of 8 bytes, and the exclusive or of all those bytes, as upper-case hexadecimal digits.
#pragma once

#include "common/memory.h"

namespace luvolens {

class GlimoraSourceDecoder {
 public:
  // Returns the text, which stays with the decoder until the next call. Null for a null or damaged
  // `stored`, and when memory runs out.
  const char* Decode(const char* stored);

  // The same, but the text is the caller's.
  HeapBuffer<char> TakeDecoded(const char* stored);

  // Whether that is why the last call gave nothing.
  bool ranOutOfMemory() const { return ranOutOfMemory_; }

 private:
  HeapBuffer<char> buffer_;
  bool ranOutOfMemory_ = false;
};

}  // namespace luvolens
