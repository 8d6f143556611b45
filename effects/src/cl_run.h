// One run on the device: planes go up, kernels are launched, a frame comes back.
//
// The first error ends the run. The calls after it do nothing, so a caller writes the steps one
// below the other and looks at the result once. Only pixels travel: planes on the device have no
// padding, and the host's is neither read nor written.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>

#include "common/image_desc.h"
#include "common/status.h"
#include "effects/src/cl_environment.h"

namespace luvolens {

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
  std::array<int32_t, 2> pitches() const { return {luma.pitch(), chroma.pitch()}; }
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

  // A plane stands for its buffer and a frame for its two; a size, a point or an array for its
  // values in their order.
  template <typename... Arguments>
  void Launch(const ClKernel& kernel, WorkSize work, const Arguments&... arguments) {
    kernel_ = kernel.get();
    nextArgument_ = 0;
    Step([&] { return kernel_ != nullptr ? CL_SUCCESS : CL_INVALID_KERNEL; });
    (Pass(arguments), ...);
    Enqueue(work);
  }

  // Waits for the device, and returns the result of the run.
  [[nodiscard]] Status Download(const DeviceFrame& frame, ImageDesc& destination);

 private:
  template <typename Call>
  void Step(Call call) {
    if (status_ == kOk) status_ = call();
  }

  DevicePlane CreatePlane(Size size, cl_mem_flags access);
  void Enqueue(WorkSize work);
  void PassBytes(const void* value, size_t size);

  template <typename T>
  requires std::same_as<T, int32_t> || std::same_as<T, float>
  void Pass(T value) { PassBytes(&value, sizeof(value)); }

  template <typename T, size_t kCount>
  void Pass(const std::array<T, kCount>& values) {
    for (const T value : values) Pass(value);
  }
  void Pass(Size size) { Pass(std::array{size.width, size.height}); }
  void Pass(Point point) { Pass(std::array{point.x, point.y}); }
  void Pass(const DevicePlane& plane);
  void Pass(const DeviceFrame& frame);

  const GlimoraClEnvironment& environment_;
  Status status_ = kOk;
  cl_kernel kernel_ = nullptr;  // The one whose arguments are being set.
  cl_uint nextArgument_ = 0;
};

}  // namespace luvolens
