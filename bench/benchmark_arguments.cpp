#include "benchmark_arguments.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench {

bool InitializeBenchmarks(int argc, char** argv, const char* minTime) {
  // Kept for the life of the process, as they were when they lived in main.
  static std::vector<std::string> defaults;
  static std::vector<char*> arguments;
  defaults = {"--benchmark_repetitions=9", "--benchmark_enable_random_interleaving=true",
              "--benchmark_report_aggregates_only=true",
              std::string("--benchmark_min_time=") + minTime};
  arguments = {argv[0]};
  for (std::string& option : defaults) {
    arguments.push_back(option.data());
  }
  for (int i = 1; i < argc; ++i) {
    arguments.push_back(argv[i]);
  }
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  return !benchmark::ReportUnrecognizedArguments(count, arguments.data());
}

}  // namespace bench
