// Writes the benchmark's views into a folder, for a driver that would take long to render them.
//
//   luvolens_bench_views FOLDER
#include <cstdio>
#include <cstdlib>

#include "bench/workload.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: luvolens_bench_views FOLDER\n");
    return EXIT_FAILURE;
  }
  luvolens::bench::WriteViews(luvolens::bench::k1080p, argv[1]);
  return EXIT_SUCCESS;
}
