#include "effects/src/cl_environment.h"

#include <mutex>
#include <utility>

#include "effects/glimora.h"

namespace luvolens {
namespace {

// Instances on two threads may look for a device at once, and a driver's first call need not be
// safe for that: one was seen to set up its own locks as the other used them.
constinit std::mutex deviceSearch;

}  // namespace

GlimoraStatus GlimoraClEnvironment::Create() {
  const std::lock_guard lock(deviceSearch);
  cl_platform_id platform = nullptr;
  cl_uint platformCount = 0;
  cl_int error = clGetPlatformIDs(1, &platform, &platformCount);
  if (error != CL_SUCCESS || platformCount == 0) return FromOpenCl(error);

  error = clGetDeviceIDs(platform, CL_DEVICE_TYPE_GPU, 1, &device_, nullptr);
  if (error != CL_SUCCESS)
    error = clGetDeviceIDs(platform, CL_DEVICE_TYPE_CPU, 1, &device_, nullptr);
  if (error != CL_SUCCESS) return FromOpenCl(error);

  context_.reset(clCreateContext(nullptr, 1, &device_, nullptr, nullptr, &error));
  if (error == CL_SUCCESS) queue_.reset(clCreateCommandQueue(context(), device_, 0, &error));
  return FromOpenCl(error);
}

void GlimoraClEnvironment::Release() {
  queue_.reset();
  context_.reset();
}

GlimoraStatus GlimoraClEnvironment::BuildProgram(const char* source, ClProgram& program) const {
  if (source == nullptr) return kGlimoraNoSource;
  if (!context_) return FromOpenCl(CL_INVALID_CONTEXT);  // Not every driver checks.

  cl_int error = CL_SUCCESS;
  ClProgram built(clCreateProgramWithSource(context(), 1, &source, nullptr, &error));
  if (error == CL_SUCCESS)
    error = clBuildProgram(built.get(), 1, &device_, nullptr, nullptr, nullptr);
  if (error == CL_SUCCESS) program = std::move(built);
  return FromOpenCl(error);
}

GlimoraStatus GlimoraClEnvironment::CreateKernel(cl_program program, const char* name,
                                                 ClKernel& kernel) {
  if (program == nullptr || name == nullptr) return kGlimoraNoSource;

  cl_int error = CL_SUCCESS;
  ClKernel created(clCreateKernel(program, name, &error));
  if (error == CL_SUCCESS) kernel = std::move(created);
  return FromOpenCl(error);
}

}  // namespace luvolens
