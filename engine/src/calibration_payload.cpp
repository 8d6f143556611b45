/*
 * Turns the words of a calibration container into a CaliRecord216, and such a record into the
 * engine's CaliParams. The two Convert functions check the tag against the number of values and
 * only then call BuildRecord, which copies the words, brings them into host order and sorts them
 * by fixed index. The left camera's words start at 0 and the right one's at 10, in the same
 * layout; rotation and translation follow for the pair. ToParams narrows the doubles to float and
 * packs the sizes again.
 */
#include "engine/src/calibration_payload.h"

#include <algorithm>

namespace luvolens {
namespace {

using Packed = SizeAndCoefficient<double>;

constexpr size_t kPayloadWords = std::tuple_size_v<CalibrationPayload>;

// The caller has checked the length. The copy takes the first kPayloadWords values, so the second
// half of a doubled payload goes unread.
template <int kVariantWord>
CaliRecord216 BuildRecord(std::span<const double> values, bool swapped) {
  CalibrationPayload d;
  std::copy_n(values.begin(), d.size(), d.begin());
  // Must come before Unpack, which splits a word into its two parts. A little-endian host swaps
  // nothing, whatever the flag says.
  if (Cali_HostIsBigEndian() && !swapped) Cali_SwapDoubles32(d);

  const StereoPair<Packed> widths = {Packed::Unpack(d[8]), Packed::Unpack(d[18])};
  const StereoPair<Packed> heights = {Packed::Unpack(d[9]), Packed::Unpack(d[19])};
  return {.fx = {d[0], d[10]},
          .fy = {d[1], d[11]},
          .width = {widths.left.size, widths.right.size},
          .height = {heights.left.size, heights.right.size},
          .variantWord = d[kVariantWord],
          .rotation = {d[20], d[21], d[22]},
          .translation = {d[26], d[27], d[28]},
          .radial = {{d[5], d[6], d[7]}, {d[15], d[16], d[17]}},
          .tangential = {{widths.left.coefficient, heights.left.coefficient},
                         {widths.right.coefficient, heights.right.coefficient}},
          .cx = {d[2], d[12]},
          .cy = {d[3], d[13]}};
}

constexpr auto& CaliRecord_BuildB1 = BuildRecord<kVariantWordB>;
constexpr auto& CaliRecord_BuildC1 = BuildRecord<kVariantWordC>;

bool Matches(uint16_t tag, size_t words, uint16_t singleTag, uint16_t doubleTag) {
  return (tag == singleTag && words == kPayloadWords) ||
         (tag == doubleTag && words == 2 * kPayloadWords);
}

template <typename... Doubles>
std::array<float, sizeof...(Doubles)> Narrowed(Doubles... values) {
  return {static_cast<float>(values)...};
}

// The order is k1, k2, width with p1, height with p2, and k3 last, after the packed words.
std::array<float, 5> LensTerms(const Vector3& k, Size size, const std::array<double, 2>& p) {
  return Narrowed(k[0], k[1], Packed{size.width, p[0]}.Pack(), Packed{size.height, p[1]}.Pack(),
                  k[2]);
}

}  // namespace

CaliParams CaliRecord216::ToParams() const {
  return {.Tilt = Narrowed(rotation[0], rotation[1], rotation[2]),
          .Shift = Narrowed(translation[0], translation[1], translation[2]),
          .KL = LensTerms(radial.left, {width.left, height.left}, tangential.left),
          .KR = LensTerms(radial.right, {width.right, height.right}, tangential.right),
          .CameraL = Narrowed(fx.left, fy.left, cx.left, cy.left),
          .CameraR = Narrowed(fx.right, fy.right, cx.right, cy.right)};
}

void Cali_SwapDoubles(std::span<double> values) {
  // Bytes 1 2 3 4 5 6 7 8 become 8 7 6 5 4 3 2 1, so a second call restores the value.
  for (double& value : values) std::ranges::reverse(std::as_writable_bytes(std::span(&value, 1)));
}

std::optional<CaliRecord216> CaliRecord_ConvertB(uint16_t tag, std::span<const double> values,
                                                 bool swapped) {
  if (!Matches(tag, values.size(), kTagB1, kTagB2)) return std::nullopt;
  return CaliRecord_BuildB1(values, swapped);
}

std::optional<CaliRecord216> CaliRecord_ConvertC(uint16_t tag, std::span<const double> values,
                                                 bool swapped) {
  if (!Matches(tag, values.size(), kTagC1, kTagC2)) return std::nullopt;
  return CaliRecord_BuildC1(values, swapped);
}

}  // namespace luvolens
