// Collects the median of every benchmark while the console shows the runs, then prints each
// median as a ratio to the memcpy of the same canvas.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>

#include "glow/geometry.h"

namespace bench {

class RatioTable : public benchmark::ConsoleReporter {
 public:
  // Rows come out in this order, whatever order the runs were interleaved in.
  void AddCase(const std::string& caseName);
  void ReportRuns(const std::vector<Run>& runs) override;

  // Prints Markdown tables, in wall-clock and in processor time: one row per case, one column
  // per canvas size.
  void Print(const std::string& processor, const std::string& kernel) const;

 private:
  // case name -> size -> median seconds per pass
  using Medians = std::map<std::string, std::map<std::string, double>>;
  void PrintTable(const Medians& medians) const;

  Medians m_medians;     // wall-clock time
  Medians m_cpuMedians;  // processor time of the calling thread
  std::vector<std::string> m_caseOrder;
  std::vector<std::string> m_sizeOrder;
};

// "WxH", the column a canvas of `size` goes in.
std::string SizeName(glow::Size size);

// Registers `body` on a canvas of `size` as case `caseName`'s run at that size, timed in
// microseconds of wall-clock time, with its row in `table`.
void Register(RatioTable& table, const std::string& caseName, glow::Size size,
              std::function<void(benchmark::State&, glow::Size)> body);

}  // namespace bench
