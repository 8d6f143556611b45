// Linked into every test program that may reach PoCL.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// PoCL would otherwise compile each kernel anew for every shape of work group.
[[maybe_unused]] const int kSet = setenv("POCL_WORK_GROUP_SPECIALIZATION", "0", /*overwrite=*/0);

// A kernel cache for this process alone, removed when it exits. When several processes compile
// the same kernels into one cache that does not hold them yet, PoCL now and then fails a build
// (CL_BUILD_PROGRAM_FAILURE), so a shared cache makes parallel test runs fail at random. A process
// that a test program starts, which may end without clean-up, keeps its cache inside its parent's.
class OwnKernelCache {
 public:
  OwnKernelCache() {
    std::error_code error;
    const char* parents = std::getenv(kParentsVariable);
    const std::filesystem::path base =
        parents != nullptr ? parents : std::filesystem::temp_directory_path(error);
    std::string folder = base / "luvolens-pocl-XXXXXX";
    if (error || mkdtemp(folder.data()) == nullptr) {
      std::fprintf(stderr, "No kernel cache of its own for this process: builds may race.\n");
      return;
    }
    folder_ = folder;
    setenv("POCL_CACHE_DIR", folder_.c_str(), /*overwrite=*/1);
    setenv(kParentsVariable, folder_.c_str(), /*overwrite=*/1);
  }
  ~OwnKernelCache() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

 private:
  static constexpr const char* kParentsVariable = "LUVOLENS_TEST_KERNEL_CACHE";

  std::string folder_;
};

const OwnKernelCache kKernelCache;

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
