// The OpenCL device that the effects of one handle share, and owners for OpenCL's objects.
#pragma once

#include <type_traits>

#include <CL/cl.h>

#include "common/memory.h"
#include "effects/status.h"

namespace luvolens {

template <typename ClObject, auto Release>
using ClOwner = Handle<std::remove_pointer_t<ClObject>, Release>;

using ClContext = ClOwner<cl_context, clReleaseContext>;
using ClQueue = ClOwner<cl_command_queue, clReleaseCommandQueue>;
using ClProgram = ClOwner<cl_program, clReleaseProgram>;
using ClKernel = ClOwner<cl_kernel, clReleaseKernel>;
using ClBuffer = ClOwner<cl_mem, clReleaseMemObject>;

class GlimoraClEnvironment {
 public:
  ~GlimoraClEnvironment() { Release(); }

  // Takes the first GPU of the first platform, or else its first CPU. Where the driver lists no
  // platform the result is kSuccess, and every later call fails for want of a context.
  GlimoraStatus Create();
  void Release();

  // These leave their last argument alone when they fail.
  GlimoraStatus BuildProgram(const char* source, ClProgram& program) const;
  static GlimoraStatus CreateKernel(cl_program program, const char* name, ClKernel& kernel);

  cl_context context() const { return context_.get(); }
  cl_command_queue queue() const { return queue_.get(); }  // In order.

 private:
  cl_device_id device_ = nullptr;
  ClContext context_;
  ClQueue queue_;
};

}  // namespace luvolens
