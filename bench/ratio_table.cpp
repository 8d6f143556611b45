// Runs the benchmarks and sums them up. Of each one's repetitions the fastest counts, as the one
// that other work on the machine disturbed least.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "bench/timing.h"

namespace luvolens::bench {
namespace {

// Gathers times as the runs come in and prints the table in Finalize, when both sides of each
// ratio are known.
class RatioTable : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& /*context*/) override { return true; }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      // With repetitions the benchmark library also reports aggregates such as the mean, which
      // must not compete for the fastest time.
      if (run.run_type != Run::RT_Iteration) continue;
      if (run.error_occurred) {
        std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
        failed_ = true;
        continue;
      }
      const std::string& name = run.run_name.function_name;
      // MeasureProcessCPUTime puts process_time into the run's name. Such a run is judged by the
      // processor time of all its threads, the others by elapsed time.
      const bool inProcessorTime = run.run_name.time_type.starts_with("process_time");
      const double time = inProcessorTime ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
      // TimeOf is evaluated before operator[] adds the name, so a first run is compared with NAN,
      // which fmin ignores. In the other order it would find the new entry's 0 and keep that.
      milliseconds_[name] = std::fmin(TimeOf(name), time);
      // Here the highest of the repetitions counts. The benchmark must set the counter, as at()
      // throws without it.
      if (name == "Refocus1080p")
        peakBytes_ = std::max<double>(peakBytes_, run.counters.at("peakBytes"));
    }
  }

  void Finalize() override {
    // The map yields the names in alphabetical order, not in the order of running.
    for (const auto& [name, time] : milliseconds_)
      std::printf("%-28s %8.2f ms\n", name.c_str(), time);

    std::printf("\n%-42s %-30s %9s %9s\n", "At 1080p NV21", "Beside", "Measured", "At most");
    // The limits are only text beside the ratios: nothing compares the two, and the exit status
    // does not depend on them.
    PrintRatio("rendered refocus frame", "Refocus1080p", "OpenCV calls, three threads",
               "OpenCV/Refocus", "0.5 x");
    PrintRatio("depth task, 384 x 216, 48 levels", "DepthTask", "one StereoSGBM pass",
               "OpenCV/StereoSGBM", "1.2 x");
    PrintRatio("whole depth update, in processor time", "DepthUpdate", "the same pass",
               "OpenCV/StereoSGBM", "1.45 x");
    PrintRatio("zoom 1.5", "Zoom", "cv::resize, three threads", "OpenCV/Zoom", "1.5 x");
    PrintRatio("rendered refocus frame", "Refocus1080p", "a plain copy of it", "PlainCopy", "");
    std::printf("%-73s %6.1f MB %9s\n", "peak bytes from the platform allocator", peakBytes_ / 1e6,
                "40 MB");

    // Milliseconds times 1e6 are nanoseconds: 8.3 ms over 1920 x 1080 pixels is 4.00 ns per pixel.
    std::printf("\nRefocus, in ns per pixel: %.2f at 720p, %.2f at 1080p, %.2f at 4000 x 3000\n",
                TimeOf("Refocus720p") * 1e6 / k720p.area(),
                TimeOf("Refocus1080p") * 1e6 / k1080p.area(),
                TimeOf("Refocus12Megapixels") * 1e6 / k12Megapixels.area());
  }

  bool failed() const { return failed_; }

 private:
  // Not a number for a benchmark that has not run.
  double TimeOf(const std::string& name) const {
    const auto found = milliseconds_.find(name);
    return found != milliseconds_.end() ? found->second : NAN;
  }

  void PrintRatio(const char* work, const char* name, const char* peer, const char* peerName,
                  const char* limit) const {
    std::printf("%-42s %-30s %7.2f x %9s\n", work, peer, TimeOf(name) / TimeOf(peerName), limit);
  }

  std::map<std::string, double> milliseconds_;
  double peakBytes_ = 0;
  bool failed_ = false;
};

}  // namespace
}  // namespace luvolens::bench

int main(int argc, char** argv) {
  using namespace luvolens::bench;
  benchmark::Initialize(&argc, argv);
  // Initialize has removed the flags it knows from argv, so what remains besides the program name
  // is unknown.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;

  RegisterRoads();
  RegisterStages();
  RegisterPeers();
  RatioTable table;
  // The table takes the place of the library's console reporter.
  benchmark::RunSpecifiedBenchmarks(&table);
  return table.failed() ? EXIT_FAILURE : EXIT_SUCCESS;
}
