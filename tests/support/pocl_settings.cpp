// Linked into every test program that may reach PoCL.
#include <cstdlib>

namespace {

// PoCL would otherwise compile each kernel anew for every shape of work group.
[[maybe_unused]] const int kSet = setenv("POCL_WORK_GROUP_SPECIALIZATION", "0", /*overwrite=*/0);

}  // namespace

// PoCL leaks whenever it compiles a kernel that is not in its cache yet. These lines also hide any
// OpenCL object that the library fails to release, so a test counts those instead.
extern "C" [[gnu::visibility("default")]] const char* __lsan_default_suppressions() {
  return "leak:libLLVM\nleak:libclang-cpp\nleak:libpocl\n";
}

// LeakSanitizer's scan of dynamic thread-local storage reads a slot that PoCL's libraries leave
// unset, and crashes at exit; the heap and the threads' stacks are still scanned.
extern "C" [[gnu::visibility("default")]] const char* __lsan_default_options() {
  return "use_tls=0";
}

// PoCL's compiler gives the thread that first calls it a signal stack from the heap, which
// AddressSanitizer would take for its own, and fail to unmap, when that thread ends.
extern "C" [[gnu::visibility("default")]] const char* __asan_default_options() {
  return "use_sigaltstack=0";
}
