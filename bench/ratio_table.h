// Collects the median of every benchmark while the console shows the runs, then prints each
// median as a ratio to the memcpy of the same canvas.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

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

}  // namespace bench
