// The live spin effect: a blur along circles about the centre. It is weaker in a disc about the
// centre or, with two or more faces, fades out around each of the first four.
#pragma once

#include "effects/src/cl_effect.h"
#include "effects/src/faces.h"

namespace luvolens {

struct SpinFilterArguments {
  static constexpr const char* kKernelName = "SpinFilterKernel";

  KernelFrame source = {};
  KernelFrame destination = {};
  KernelPitches sourcePitches = {};
  KernelPitches destinationPitches = {};
  Size frame;
  Point centre;
  int32_t step;  // Pixels of arc from one sample to the next.
  float angle;   // In radians, as are the next.
  float angleInDisc;
  float rimStart;  // From this radius the angle grows to its full size, which it has at `radius`.
  float radius;
  KernelFaces faces;

  auto Fields() const {
    return std::tie(source, destination, sourcePitches, destinationPitches, frame, centre, step,
                    angle, angleInDisc, rimStart, radius, faces.count, faces.coefficientX,
                    faces.coefficientY, faces.centreX, faces.centreY);
  }
};

class GlimoraSpinFilterEffect final : public GlimoraClEffect {
 public:
  GlimoraSpinFilterEffect();

  using Param = GlimoraSpinParam;
  void SetParam(const Param& param);
  GlimoraStatus SetOption(int32_t value) override;  // Accepts any value, to no effect.
  GlimoraStatus SetFaces(const FaceRect* faces, int32_t count) override;
  // Only sizes the disc for the image.
  GlimoraStatus SetMask(const ImageDesc* image, const ImageDesc* mask, int32_t threshold) override;
  GlimoraStatus Process(const ImageDesc* source, const ImageDesc* mask,
                        ImageDesc* destination) override;

  // All but the frames' buffers and pitches.
  SpinFilterArguments KernelArguments(Size frame) const;

 private:
  GlimoraSpinParam param_;
  float radius_ = 1;
  HeapBuffer<FaceRect> faces_;
};

}  // namespace luvolens
