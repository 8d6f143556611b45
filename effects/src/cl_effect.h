// What the effects that run on an OpenCL device have in common.
#pragma once

#include <algorithm>

#include "effects/src/cl_environment.h"
#include "effects/src/cl_run.h"
#include "effects/src/effect.h"

namespace luvolens {

// Sampling steps and soft edges grow with the frame. This picks the value for a frame's size.
template <typename T>
constexpr T BySizeClass(Size frame, T small, T medium, T large) {
  const int shorterSide = std::min(frame.width, frame.height);
  return shorterSide >= 3000 ? large : shorterSide >= 2000 ? medium : small;
}

// Pixels from one sample of a blur to the next.
constexpr int32_t SamplingStep(Size frame) { return BySizeClass(frame, 1, 2, 3); }

// From the middle of a frame to its corners.
float HalfDiagonal(Size frame);

// kBadInput for a missing or malformed image or two that differ in shape, kNotSupported unless
// the source is FMT_NV12 or FMT_NV21.
GlimoraStatus CheckFrames(const ImageDesc* source, const ImageDesc* destination);

// For kernels whose work items take two neighbouring pixels. An odd last column is left out.
WorkSize PixelPairs(Size frame);

// Gives a kernel's record the frames of a run, one to read and one to draw on.
template <typename Arguments>
const Arguments& WithFrames(Arguments& arguments, const DeviceFrame& source,
                            const DeviceFrame& destination) {
  arguments.source = source.buffers();
  arguments.destination = destination.buffers();
  arguments.sourcePitches = source.pitches();
  arguments.destinationPitches = destination.pitches();
  return arguments;
}

class GlimoraClEffect : public GlimoraEffect {
 public:
  // Builds the effect's kernel; the environment must outlive the effect. Until that has succeeded,
  // every frame fails with the same result.
  virtual GlimoraStatus Init(const GlimoraClEnvironment* environment);

 protected:
  GlimoraClEffect(const char* storedProgram, const char* kernelName)
      : storedProgram_(storedProgram), kernelName_(kernelName) {}

  // Whether a run can start: as CheckFrames, but kGlimoraNotBuilt or the failure of Init comes
  // before kNotSupported.
  GlimoraStatus CheckRun(const ImageDesc* source, const ImageDesc* destination) const;

  // The run of every OpenCL effect. launch(run, input, output) gets the source on the device, and
  // a copy of it to draw on: pixels that no kernel writes keep the source's value.
  template <std::invocable<ClRun&, const DeviceFrame&, const DeviceFrame&> Launch>
  GlimoraStatus Run(const ImageDesc* source, ImageDesc* destination, Launch launch) const {
    if (const GlimoraStatus status = CheckRun(source, destination);
        status != GlimoraStatus::kSuccess)
      return status;
    if ((SizeOf(*source) / 2).area() == 0) {  // Not one whole chroma pair.
      ImageDesc_CopyFrameRows(*source, *destination);
      return GlimoraStatus::kSuccess;
    }
    ClRun run(*env_);
    const DeviceFrame input = run.Upload(*source);
    const DeviceFrame output = run.Duplicate(input);
    launch(run, input, output);
    return run.Download(output, *destination);
  }

  ClProgram program_;
  ClKernel kernel_;

 private:
  const char* storedProgram_;
  const char* kernelName_;
  const GlimoraClEnvironment* env_ = nullptr;
  GlimoraStatus status_ = kGlimoraNotBuilt;
};

}  // namespace luvolens
