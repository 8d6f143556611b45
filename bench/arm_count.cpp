// Counts the guest instructions of the library's work and of its peers, as the 32-bit ARM build
// executes them under qemu-arm with the instruction count plugin:
//
//   qemu-arm -plugin libluvolens_instruction_count.so,counts=COUNTS[,profile=PROFILE]
//     luvolens_arm_count VIEWS COUNTS [PROFILED]
//
// VIEWS is a folder that luvolens_bench_views filled. Each phase runs its work once unmeasured,
// then several times; the program prints "arm NAME INSTRUCTIONS" with the instructions of one run,
// over all threads, and then the ratios. The phase named PROFILED is profiled by address.
#include <dlfcn.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "bench/opencv_peers.h"
#include "bench/phase.h"
#include "bench/workload.h"

namespace luvolens::bench {
namespace {

void Fail(const char* problem) {
  std::fprintf(stderr, "luvolens_arm_count: %s\n", problem);
  std::exit(EXIT_FAILURE);
}

// Where this program is loaded: addresses less this are those of its file.
uintptr_t LoadAddress() {
  Dl_info info = {};
  if (dladdr(reinterpret_cast<void*>(&LoadAddress), &info) == 0) Fail("cannot find itself");
  return reinterpret_cast<uintptr_t>(info.dli_fbase);
}

class Counter {
 public:
  Counter(const char* countsPath, const char* profiled)
      : countsPath_(countsPath), profiled_(profiled != nullptr ? profiled : "") {}

  // Runs `work` once, then `runs` times in a phase, and keeps the instructions of one run.
  template <typename Work>
  void Count(const char* name, int runs, Work work) {
    work();
    OpenPhase(profiled_ == name, LoadAddress());
    for (int run = 0; run < runs; ++run) work();
    ClosePhase();
    const uint64_t instructions = LastCount() / runs;
    std::printf("arm %s %" PRIu64 "\n", name, instructions);
    std::fflush(stdout);
    counts_[name] = instructions;
  }

  void PrintRatio(const char* name, const char* peer) {
    std::printf("arm %s/%s %.2f\n", name, peer,
                static_cast<double>(counts_.at(name)) / static_cast<double>(counts_.at(peer)));
  }

 private:
  // The plugin appends a line to the file when a phase closes.
  uint64_t LastCount() const {
    FILE* file = std::fopen(countsPath_, "r");
    if (file == nullptr) Fail("no counts: run it under qemu-arm with the instruction count plugin");
    uint64_t count = 0;
    bool found = false;
    for (uint64_t line = 0; std::fscanf(file, "%" SCNu64, &line) == 1; found = true) count = line;
    std::fclose(file);
    if (!found) Fail("no counts: run it under qemu-arm with the instruction count plugin");
    return count;
  }

  const char* countsPath_;
  std::string profiled_;
  std::map<std::string, uint64_t> counts_;
};

void CountAll(Counter& counter) {
  {
    Preview preview(k1080p);
    preview.SearchBenchLevels();
    DepthTask& task = preview.stereo().task;
    counter.Count("depth-task", 3, [&] { KELVANE_DepthMapTask(&task); });
  }
  {
    Preview preview(k1080p);
    preview.SearchBenchLevels();
    counter.Count("depth-update", 3, [&] { preview.UpdateDepth(); });
  }
  {
    Preview preview(k1080p);
    counter.Count("refocus-1080p", 5, [&] {
      if (preview.ShowFrame() != LUVO_OK) Fail("the frame failed");
    });
  }
  {
    Preview preview(k1080p);
    MatchingPeer peer(preview);
    counter.Count("peer-sgbm", 3, [&] { peer.Match(); });
  }
  {
    Preview preview(k1080p);
    RefocusPeer peer(preview);
    counter.Count("peer-refocus", 5, [&] { peer.Render(); });
  }
  counter.PrintRatio("depth-task", "peer-sgbm");
  counter.PrintRatio("depth-update", "peer-sgbm");
  counter.PrintRatio("refocus-1080p", "peer-refocus");
}

}  // namespace
}  // namespace luvolens::bench

int main(int argc, char** argv) {
  using namespace luvolens::bench;
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: luvolens_arm_count VIEWS COUNTS [PROFILED]\n");
    return EXIT_FAILURE;
  }
  ReadViewsFrom(argv[1]);
  Counter counter(argv[2], argc == 4 ? argv[3] : nullptr);
  CountAll(counter);
  return EXIT_SUCCESS;
}
