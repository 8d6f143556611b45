#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "common/simd.h"

namespace luvolens {

// Four places in a plane, from which words are fetched into the lanes of a vector.
class Gather {
 public:
  static constexpr int kLanes = 4;

  Gather(I32x4 column, I32x4 row, int pitch) {
    hn::StoreU(hn::Add(hn::Mul(row, hn::Set(kI32x4, pitch)), column), kI32x4, offsets_.data());
  }

  template <typename Word>
  HWY_INLINE U8x16 Load(const uint8_t* origin) const {
    const auto word = [&](int lane) {
      Word value;
      std::memcpy(&value, origin + offsets_[lane], sizeof(Word));
      return uint32_t{value};
    };
    U32x4 words = hn::Set(kU32x4, word(0));
    words = hn::InsertLane(words, 1, word(1));
    words = hn::InsertLane(words, 2, word(2));
    return hn::BitCast(kU8x16, hn::InsertLane(words, 3, word(3)));
  }

 private:
  std::array<int32_t, kLanes> offsets_;
};

}  // namespace luvolens
