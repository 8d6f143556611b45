// One run on the device: planes go up, kernels are launched, a frame comes back.
//
// The first error ends the run. The calls after it do nothing, so a caller writes the steps one
// below the other and looks at the result once. Only pixels travel: planes on the device have no
// padding, and the host's is neither read nor written.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <tuple>
#include <type_traits>

#include "common/image_desc.h"
#include "effects/src/cl_environment.h"
#include "effects/status.h"

namespace luvolens {

// The arguments of a kernel are a record whose Fields() are its parameters in their order. A field
// is a buffer, an int32_t, a float, an array of them, a size, a point or a record itself.
template <typename T>
concept KernelRecord = requires(const T& record) {
  record.Fields();
};

template <typename T>
inline constexpr bool kIsArray = false;
template <typename T, size_t kCount>
inline constexpr bool kIsArray<std::array<T, kCount>> = true;

// Calls `visit` with each value that a kernel argument stands for, in the kernel's order.
template <typename T, typename Visit>
void ForEachKernelValue(const T& argument, Visit&& visit) {
  if constexpr (KernelRecord<T>) {
    std::apply([&](const auto&... fields) { (ForEachKernelValue(fields, visit), ...); },
               argument.Fields());
  } else if constexpr (kIsArray<T>) {
    for (const auto& value : argument) ForEachKernelValue(value, visit);
  } else if constexpr (std::same_as<T, Size>) {
    visit(argument.width);
    visit(argument.height);
  } else if constexpr (std::same_as<T, Point>) {
    visit(argument.x);
    visit(argument.y);
  } else {
    static_assert(std::same_as<T, cl_mem> || std::same_as<T, int32_t> || std::same_as<T, float>);
    visit(argument);
  }
}

// A frame as a kernel takes it, beside its pitches.
struct KernelFrame {
  cl_mem luma = nullptr;
  cl_mem chroma = nullptr;

  auto Fields() const { return std::tie(luma, chroma); }
};

using KernelPitches = std::array<int32_t, 2>;  // Of a frame's luma and its chroma.

struct DevicePlane {
  ClBuffer buffer;
  Size size;

  int32_t pitch() const { return size.width; }
};

// Two planes of one pitch, of at least 2 x 2 pixels.
struct DeviceFrame {
  DevicePlane luma;
  DevicePlane chroma;

  Size size() const { return luma.size; }
  KernelFrame buffers() const { return {luma.buffer.get(), chroma.buffer.get()}; }
  KernelPitches pitches() const { return {luma.pitch(), chroma.pitch()}; }
};

struct WorkSize {
  Size items;
  int groupSide = 0;  // Of a square work group; 0 leaves the choice to the driver.
};

class ClRun {
 public:
  explicit ClRun(const GlimoraClEnvironment& environment) : environment_(environment) {}

  // Kernels may only read these.
  DevicePlane Upload(ConstPlane<uint8_t> plane);
  DeviceFrame Upload(const ImageDesc& frame);

  // Its pixels are not set.
  DeviceFrame CreateFrame(Size size);
  DeviceFrame Duplicate(const DeviceFrame& frame);

  template <KernelRecord Arguments>
  void Launch(const ClKernel& kernel, WorkSize work, const Arguments& arguments) {
    kernel_ = kernel.get();
    nextArgument_ = 0;
    Step([&] { return kernel_ != nullptr ? CL_SUCCESS : CL_INVALID_KERNEL; });
    ForEachKernelValue(arguments, [&](auto value) { Pass(value); });
    Enqueue(work);
  }

  // Waits for the device, and returns the result of the run.
  GlimoraStatus Download(const DeviceFrame& frame, ImageDesc& destination);

 private:
  template <typename Call>
  void Step(Call call) {
    if (status_ == GlimoraStatus::kSuccess) status_ = FromOpenCl(call());
  }

  DevicePlane CreatePlane(Size size, cl_mem_flags access);
  void Enqueue(WorkSize work);
  void PassBytes(const void* value, size_t size);
  void Pass(cl_mem buffer);
  void Pass(int32_t value);
  void Pass(float value);

  const GlimoraClEnvironment& environment_;
  GlimoraStatus status_ = GlimoraStatus::kSuccess;
  cl_kernel kernel_ = nullptr;  // The one whose arguments are being set.
  cl_uint nextArgument_ = 0;
};

}  // namespace luvolens
