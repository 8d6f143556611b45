// Linked into every test program that may reach PoCL.
#include <cstdlib>

namespace {

// PoCL would otherwise compile each kernel anew for every shape of work group.
[[maybe_unused]] const int kSet = setenv("POCL_WORK_GROUP_SPECIALIZATION", "0", /*overwrite=*/0);

}  // namespace

// PoCL's compiler never frees its tables. Objects that the library itself failed to release come
// from PoCL's own code, and are still reported.
extern "C" [[gnu::visibility("default")]] const char* __lsan_default_suppressions() {
  return "leak:libLLVM\nleak:libclang-cpp\n";
}
