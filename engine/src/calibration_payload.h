// The payload of a container, in its two variants, sorted into named values.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <span>

#include "common/matrix3.h"
#include "engine/calibration.h"
#include "rectification/calibration_block.h"

namespace luvolens {

// The tags that end in 1 go with one CalibrationPayload, those that end in 2 with twice as much.
inline constexpr uint16_t kTagB1 = 0xFFB1;
inline constexpr uint16_t kTagB2 = 0xFFB2;
inline constexpr uint16_t kTagC1 = 0xFFC1;
inline constexpr uint16_t kTagC2 = 0xFFC2;
inline constexpr uint16_t kTagD1 = 0xFFD1;

// The one word in which the records of the variants differ.
inline constexpr int kVariantWordC = 30;
inline constexpr int kVariantWordB = 31;

struct CaliRecord216 {
  StereoPair<double> fx;
  StereoPair<double> fy;
  StereoPair<int32_t> width;
  StereoPair<int32_t> height;
  double variantWord;
  Vector3 rotation;
  Vector3 translation;
  StereoPair<Vector3> radial;                    // k1, k2, k3.
  StereoPair<std::array<double, 2>> tangential;  // p1, p2.
  StereoPair<double> cx;
  StereoPair<double> cy;

  CaliParams ToParams() const;
};

static_assert(sizeof(CaliRecord216) == 216);

constexpr bool Cali_HostIsBigEndian() { return std::endian::native == std::endian::big; }

// Reverses the bytes of each.
void Cali_SwapDoubles(std::span<double> values);
inline void Cali_SwapDoubles32(CalibrationPayload& payload) { Cali_SwapDoubles(payload); }

// There is no record when the tag is not of the variant, or the number of values not the tag's.
// They are little-endian unless `swapped` says that they are already in this processor's order.
std::optional<CaliRecord216> CaliRecord_ConvertB(uint16_t tag, std::span<const double> values,
                                                 bool swapped);
std::optional<CaliRecord216> CaliRecord_ConvertC(uint16_t tag, std::span<const double> values,
                                                 bool swapped);

}  // namespace luvolens
