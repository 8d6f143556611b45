/*
 * Carries out the steps of a run as OpenCL calls on the environment's one queue. Uploads and the
 * final reads block, while copies and kernels are only queued and rely on the queue's order to see
 * each other's results. Each call goes through Step, so after a failure buffers stay null and no
 * later call reaches the driver with them.
 */
#include "effects/src/cl_run.h"

namespace luvolens {
namespace {

using Extent = std::array<size_t, 3>;

constexpr Extent kOrigin = {};

// Rectangle copies count the first extent in bytes, which equals pixels here because a plane has
// one byte for each. The depth must be 1 for a flat region.
Extent ExtentOf(Size size) {
  return {static_cast<size_t>(size.width), static_cast<size_t>(size.height), 1};
}

}  // namespace

DevicePlane ClRun::CreatePlane(Size size, cl_mem_flags access) {
  DevicePlane plane = {nullptr, size};
  Step([&] {
    cl_int error = CL_SUCCESS;
    plane.buffer.reset(
        clCreateBuffer(environment_.context(), access, size.area(), nullptr, &error));
    return error;
  });
  return plane;
}

DevicePlane ClRun::Upload(ConstPlane<uint8_t> plane) {
  DevicePlane uploaded = CreatePlane(plane.size(), CL_MEM_READ_ONLY);
  Step([&] {
    // The write blocks, so the host's pixels need not outlive the call. Each side has its own row
    // pitch: the device's is the bare width, the host's may include padding.
    return clEnqueueWriteBufferRect(environment_.queue(), uploaded.buffer.get(), CL_TRUE,
                                    kOrigin.data(), kOrigin.data(), ExtentOf(plane.size()).data(),
                                    uploaded.pitch(), 0, plane.pitch(), 0, plane.data(), 0, nullptr,
                                    nullptr);
  });
  return uploaded;
}

DeviceFrame ClRun::Upload(const ImageDesc& frame) {
  return {Upload(LumaOf(frame)), Upload(PlaneOf(frame, 1))};
}

// Chroma has a byte pair for every 2 x 2 pixels, hence the full width and half the rows: 1920 x
// 1080 gets 1920 x 540.
DeviceFrame ClRun::CreateFrame(Size size) {
  return {CreatePlane(size, CL_MEM_READ_WRITE),
          CreatePlane({size.width, size.height / 2}, CL_MEM_READ_WRITE)};
}

DeviceFrame ClRun::Duplicate(const DeviceFrame& frame) {
  const auto copy = [&](const DevicePlane& from, const DevicePlane& to) {
    Step([&] {
      // One linear copy is enough, since neither plane has padding and both have the same size.
      return clEnqueueCopyBuffer(environment_.queue(), from.buffer.get(), to.buffer.get(), 0, 0,
                                 from.size.area(), 0, nullptr, nullptr);
    });
  };
  DeviceFrame duplicate = CreateFrame(frame.size());
  copy(frame.luma, duplicate.luma);
  copy(frame.chroma, duplicate.chroma);
  return duplicate;
}

void ClRun::PassBytes(const void* value, size_t size) {
  // The index moves on only when the call is made. OpenCL copies the value at once, so the address
  // of a parameter will do.
  Step([&] { return clSetKernelArg(kernel_, nextArgument_++, size, value); });
}

void ClRun::Pass(cl_mem buffer) { PassBytes(&buffer, sizeof(cl_mem)); }

void ClRun::Pass(int32_t value) { PassBytes(&value, sizeof(value)); }

void ClRun::Pass(float value) { PassBytes(&value, sizeof(value)); }

void ClRun::Enqueue(WorkSize work) {
  const Extent items = ExtentOf(work.items);
  const Extent group = ExtentOf({work.groupSide, work.groupSide});
  Step([&] {
    // A null group size leaves the choice to the driver.
    return clEnqueueNDRangeKernel(environment_.queue(), kernel_, 2, nullptr, items.data(),
                                  work.groupSide > 0 ? group.data() : nullptr, 0, nullptr, nullptr);
  });
  // Hands the queued work to the device now, so that it can start before the host waits in
  // Download.
  Step([&] { return clFlush(environment_.queue()); });
}

GlimoraStatus ClRun::Download(const DeviceFrame& frame, ImageDesc& destination) {
  const auto read = [&](const DevicePlane& from, Plane<uint8_t> to) {
    Step([&] {
      return clEnqueueReadBufferRect(environment_.queue(), from.buffer.get(), CL_TRUE,
                                     kOrigin.data(), kOrigin.data(), ExtentOf(from.size).data(),
                                     from.pitch(), 0, to.pitch(), 0, to.data(), 0, nullptr,
                                     nullptr);
    });
  };
  // After an earlier failure neither this nor the reads happen, and the destination keeps its
  // pixels.
  Step([&] { return clFinish(environment_.queue()); });
  read(frame.luma, LumaOf(destination));
  read(frame.chroma, PlaneOf(destination, 1));
  return status_;
}

}  // namespace luvolens
