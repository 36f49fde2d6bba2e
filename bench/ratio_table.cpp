/*
 * Collects the median of each case and size while Google Benchmark reports its runs, then prints
 * them as tables with the ratio to memcpy. Register ties the two ends together: it builds the name
 * "case/WxH", which ReportRuns later takes apart again. Print is of use only once the benchmarks
 * have run.
 */
#include "ratio_table.h"

#include <algorithm>
#include <cstdio>

namespace bench {

namespace {

void Remember(std::vector<std::string>& order, const std::string& name) {
  if (std::find(order.begin(), order.end(), name) == order.end()) {
    order.push_back(name);
  }
}

// Needs digits on both sides of the x: "1920x1080" gives 2073600.
long long PixelsOf(const std::string& size) {
  const std::size_t x = size.find('x');
  return std::stoll(size.substr(0, x)) * std::stoll(size.substr(x + 1));
}

}  // namespace

// Recording the case at registration fixes the order of the rows, whatever order the results
// arrive in.
void RatioTable::AddCase(const std::string& caseName) {
  Remember(m_caseOrder, caseName);
}

void RatioTable::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  for (const Run& run : runs) {
    if (run.aggregate_name != "median" || run.error_occurred) {
      continue;
    }
    // Names are "case/WxH".
    const std::string name = run.run_name.function_name;
    // The last slash is the separator, so a case name may contain slashes itself.
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) {
      continue;
    }
    const std::string caseName = name.substr(0, slash);
    const std::string size = name.substr(slash + 1);
    // The multiplier is the number of units in a second, so medians are kept in seconds: 1500 µs /
    // 1e6 = 0.0015.
    const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
    m_medians[caseName][size] = run.GetAdjustedRealTime() / unit;
    m_cpuMedians[caseName][size] = run.GetAdjustedCPUTime() / unit;
    Remember(m_caseOrder, caseName);
    Remember(m_sizeOrder, size);
  }
}

void RatioTable::Print(const std::string& processor, const std::string& kernel) const {
  std::printf("\nMedian time per pass, and its ratio to memcpy of the same canvas\n");
  std::printf("processor: %s; best kernel: %s\n\n", processor.c_str(), kernel.c_str());
  PrintTable(m_medians);
  // Other programs running on the machine stretch wall-clock time but hardly the processor time
  // a thread is given; for one-thread cases this second table is the steadier one.
  std::printf("\nThe same in processor time of the calling thread (meaningful for one thread)\n\n");
  PrintTable(m_cpuMedians);
}

void RatioTable::PrintTable(const Medians& medians) const {
  std::vector<std::string> sizes = m_sizeOrder;
  // Sorted by area, because as text "1920x1080" would come before "768x348".
  std::sort(sizes.begin(), sizes.end(),
            [](const std::string& a, const std::string& b) { return PixelsOf(a) < PixelsOf(b); });
  std::printf("| case |");
  for (const std::string& size : sizes) {
    std::printf(" %s |", size.c_str());
  }
  std::printf("\n|---|");
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    std::printf("---|");
  }
  std::printf("\n");
  const auto memcpyRow = medians.find("memcpy");
  for (const std::string& caseName : m_caseOrder) {
    const auto found = medians.find(caseName);
    // A case that was registered but has no median, such as one left out by a filter, gets no row.
    if (found == medians.end()) {
      continue;
    }
    std::printf("| %s |", caseName.c_str());
    const auto& row = found->second;
    for (const std::string& size : sizes) {
      const auto cell = row.find(size);
      if (cell == row.end()) {
        std::printf(" – |");
        continue;
      }
      const double micros = cell->second * 1e6;
      // Zero means that there is no memcpy figure for this size, and the ratio is then left out.
      // With a floor of 0.0005 s, a median of 0.0015 s prints as "1500 µs (3.00×)".
      double floor = 0.0;
      if (memcpyRow != medians.end() && memcpyRow->second.count(size) != 0) {
        floor = memcpyRow->second.at(size);
      }
      if (floor > 0.0) {
        std::printf(" %.0f µs (%.2f×) |", micros, cell->second / floor);
      } else {
        std::printf(" %.0f µs |", micros);
      }
    }
    std::printf("\n");
  }
}

std::string SizeName(glow::Size size) {
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// The body and size are copied into the lambda because it runs after this call has returned.
// Wall-clock time is used since a pass may spread over several threads, whose work the calling
// thread's processor time would miss.
void Register(RatioTable& table, const std::string& caseName, glow::Size size,
              std::function<void(benchmark::State&, glow::Size)> body) {
  table.AddCase(caseName);
  benchmark::RegisterBenchmark((caseName + "/" + SizeName(size)).c_str(),
                               [body, size](benchmark::State& state) { body(state, size); })
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime();
}

}  // namespace bench
