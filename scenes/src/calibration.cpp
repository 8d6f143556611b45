/*
 * Derives a plausible pair of lenses from a picture size, and packs such a calibration into the
 * library's block of floats, where whatever is not filled in stays zero.
 */
#include "scenes/calibration.h"

#include <algorithm>
#include <cstring>

namespace luvolens::scenes {
namespace {

// The layout is that of CaliDataBuffer in the public header.
constexpr int kBlockSize = 4112;
constexpr int kHeaderSize = 4;
constexpr int kMainWord = 0;
constexpr int kAuxWord = 10;
constexpr int kRotationWord = 20;
constexpr int kTranslationWord = 26;

// The library's maps do not depend on it.
constexpr std::array<float, 3> kTranslation = {10, 0, 0};

// The curve is left out, so two lenses that differ in nothing else give the same words.
std::array<float, 10> WordsOf(const Lens& lens) {
  return {
      lens.fx, lens.fy, lens.cx, lens.cy, 0, 0, 0, 0, lens.width * 100.0f, lens.height * 100.0f};
}

}  // namespace

Calibration TypicalCalibration(int width, int height, const LensCurve& mainCurve,
                               const LensCurve& auxCurve) {
  // A picture of 4000 x 3000 gets focal lengths of 3200 and 3072 pixels.
  const float mainFocal = 0.8f * std::max(width, height);
  const float auxFocal = 0.96f * mainFocal;
  return {.main = {width, height, mainFocal, mainFocal, 0.504f * width, 0.497f * height, mainCurve},
          .aux = {width, height, auxFocal, auxFocal, 0.49f * width, 0.51f * height, auxCurve},
          .rotation = {-0.012f, -0.008f, 0.015f}};
}

std::vector<uint8_t> CalibrationBytes(const Calibration& calibration) {
  std::vector<uint8_t> bytes(kBlockSize);
  const auto put = [&](int firstWord, const auto& words) {
    // sizeof counts the data itself because the words come in a std::array; a vector would give
    // the size of its handle. Word 10 starts at byte 4 + 10 * 4 = 44.
    std::memcpy(&bytes[kHeaderSize + firstWord * sizeof(float)], words.data(), sizeof(words));
  };
  put(kMainWord, WordsOf(calibration.main));
  put(kAuxWord, WordsOf(calibration.aux));
  put(kRotationWord, calibration.rotation);
  put(kTranslationWord, kTranslation);
  return bytes;
}

}  // namespace luvolens::scenes
