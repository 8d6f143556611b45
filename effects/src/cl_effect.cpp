/*
 * Prepares an OpenCL effect for its runs: checks on the frames, the size of the work, and the
 * building of the kernel. Init keeps its outcome in status_, and CheckRun weighs that against the
 * frames before Run touches the device.
 */
#include "effects/src/cl_effect.h"

#include <cmath>
#include <numeric>

#include "effects/src/source_decoder.h"

namespace luvolens {

float HalfDiagonal(Size frame) {
  // The squares are summed in 64 bits, as a side above 46340 would overflow an int. 4000 x 3000
  // gives 5000 * 0.5 = 2500.
  const auto [width, height] = frame;
  return std::sqrt(static_cast<float>(int64_t{width} * width + int64_t{height} * height)) * 0.5f;
}

GlimoraStatus CheckFrames(const ImageDesc* source, const ImageDesc* destination) {
  if (source == nullptr || destination == nullptr || SizeOf(*source) != SizeOf(*destination)) {
    return GlimoraStatus::kBadInput;
  }
  if (!IsTwoPlaneYuv(source->format)) return GlimoraStatus::kNotSupported;
  const bool usable =
      HaveSameShape(*source, *destination) && IsWellFormed(*source) && IsWellFormed(*destination);
  return usable ? GlimoraStatus::kSuccess : GlimoraStatus::kBadInput;
}

WorkSize PixelPairs(Size frame) {
  constexpr int kLargestGroupSide = 8;
  const Size items = {frame.width / 2, frame.height};
  // The group's side has to divide the items on both axes, or a driver may refuse the launch. 1920
  // x 1080 gives 960 x 1080 items, whose divisor 120 comes down to 8; 1922 x 1080 gives 961 x 1080
  // and a side of 1.
  return {items, std::gcd(std::gcd(items.width, items.height), kLargestGroupSide)};
}

GlimoraStatus GlimoraClEffect::Init(const GlimoraClEnvironment* environment) {
  if (environment == nullptr) return GlimoraStatus::kBadInput;
  env_ = environment;

  GlimoraSourceDecoder decoder;
  const HeapBuffer<char> text = decoder.TakeDecoded(storedProgram_);
  // Memory is asked about first: a null text by itself would be reported as kGlimoraNoSource.
  status_ = decoder.ranOutOfMemory() ? GlimoraStatus::kOutOfMemory
                                     : env_->BuildProgram(text.data(), program_);
  if (status_ == GlimoraStatus::kSuccess)
    status_ = GlimoraClEnvironment::CreateKernel(program_.get(), kernelName_, kernel_);
  return status_;
}

GlimoraStatus GlimoraClEffect::CheckRun(const ImageDesc* source,
                                        const ImageDesc* destination) const {
  const GlimoraStatus frames = CheckFrames(source, destination);
  return frames == GlimoraStatus::kBadInput || status_ == GlimoraStatus::kSuccess ? frames
                                                                                  : status_;
}

}  // namespace luvolens
