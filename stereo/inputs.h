// What stereo matching is told about the cameras and the scene, beside the two images.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include <luvolens/luvolens.h>

#include "common/geometry.h"

namespace luvolens {

inline constexpr int kMaxFaces = LUVO_MAX_FACES;

// The factory calibration. The left camera is the main one.
struct CaliParams {
  std::array<float, 3> Tilt;   // Rotation vector of the right camera, in radians.
  std::array<float, 3> Shift;  // Its translation.
  std::array<float, 5> KL;     // k1, k2, image width x 100 + p1, image height x 100 + p2, k3.
  std::array<float, 5> KR;
  std::array<float, 4> CameraL;  // fx, fy, cx, cy, in pixels of the calibration image.
  std::array<float, 4> CameraR;
};

// How the delivered frames relate to the cameras' full images.
struct CameraRecord {
  int32_t tag = 32;     // Not read.
  Size mainSize;        // Of the full image.
  float mainScale = 1;  // Frame width over full width.
  Size auxSize;
  float auxScale = 1;
  std::array<float, 3> tiltOffsets = {};  // Degrees about x, y and z.
};

// A view of the host's faces.
struct KelvaneFaceList {
  const int32_t* rects = nullptr;   // Left, top, right, bottom of each, in main-image pixels.
  const int32_t* values = nullptr;  // The host's orientation code of each.
  int32_t count = 0;

  // The faces that count: none without both arrays, and no more than kMaxFaces.
  int size() const {
    return rects == nullptr || values == nullptr ? 0 : std::clamp(count, 0, kMaxFaces);
  }
  Rect rect(int index) const {
    const int32_t* edges = rects + 4 * index;
    return {edges[0], edges[1], edges[2], edges[3]};
  }
};

// A copy of a face list, for those who need it after the call that brought it.
class StoredFaces {
 public:
  StoredFaces() = default;
  explicit StoredFaces(const KelvaneFaceList& faces) : count_(faces.size()) {
    std::copy_n(faces.rects, 4 * count_, rects_.begin());
    std::copy_n(faces.values, count_, values_.begin());
  }

  KelvaneFaceList list() const { return {rects_.data(), values_.data(), count_}; }

 private:
  std::array<int32_t, 4 * kMaxFaces> rects_ = {};
  std::array<int32_t, kMaxFaces> values_ = {};
  int32_t count_ = 0;
};

// One value per face; 1 means in focus.
using FaceStates = std::array<int32_t, kMaxFaces>;

}  // namespace luvolens
