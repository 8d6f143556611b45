// The faces that an effect keeps sharp.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "common/memory.h"
#include "effects/glimora.h"
#include "effects/status.h"

namespace luvolens {

// Replaces `copy` by the faces, with negligible weights as 1. Null or a count below 1 leaves none,
// and so does kOutOfMemory.
GlimoraStatus CopyFaces(const FaceRect* faces, int32_t count, HeapBuffer<FaceRect>& copy);

// The kernels have room for this many.
inline constexpr int kMaxKernelFaces = 4;

struct FaceEllipse {
  Point centre;
  float semiX = 0;
  float semiY = 0;
};

// The ellipse that covers each face's head. The first face's code says for all whether they are
// upright. kBadInput without faces, or without room for as many ellipses.
GlimoraStatus GlimoraFaceEllipses(std::span<const FaceRect> faces, std::span<FaceEllipse> ellipses);

// Faces as kernels/face_ellipses.cl takes them.
struct KernelFaces {
  int32_t count = 0;
  std::array<float, kMaxKernelFaces> coefficientX = {};
  std::array<float, kMaxKernelFaces> coefficientY = {};
  std::array<int32_t, kMaxKernelFaces> centreX = {};
  std::array<int32_t, kMaxKernelFaces> centreY = {};

  // A single face gets none: the centre of the effect is taken to be on it.
  bool HasEllipses() const { return count >= 2; }
};

KernelFaces KernelFacesOf(std::span<const FaceRect> faces);

}  // namespace luvolens
