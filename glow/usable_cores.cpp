/*
 * Turns the text of CPU quota settings into a whole number of cores, and keeps the process's core
 * count after the first request. Text that is not a plain non-negative number becomes -1, which
 * ends as 0, no limit.
 */
#include <charconv>

#include "glow/usable_cores.h"

namespace glow {

namespace {

// A whole non-negative number with nothing but white space around it, or -1.
long long ParseCount(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t')) {
    text.remove_suffix(1);
  }
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) {
    return -1;
  }
  return value;
}

int CoresFromQuota(long long quota, long long period) {
  if (quota <= 0 || period <= 0) {
    return 0;
  }
  // Rounds up, so part of a core counts as one: 150000 over 100000 gives 249999 / 100000 = 2.
  const long long cores = (quota + period - 1) / period;
  return cores > 1 << 16 ? 1 << 16 : static_cast<int>(cores);
}

}  // namespace

int CoresFromCpuMax(std::string_view cpuMax) {
  const std::size_t space = cpuMax.find(' ');
  if (space == std::string_view::npos) {
    return 0;
  }
  return CoresFromQuota(ParseCount(cpuMax.substr(0, space)), ParseCount(cpuMax.substr(space + 1)));
}

int CoresFromCfsQuota(std::string_view quota, std::string_view period) {
  return CoresFromQuota(ParseCount(quota), ParseCount(period));
}

int UsableCores() {
  // A later change of affinity or quota goes unseen.
  static const int cores = CountUsableCores();
  return cores;
}

}  // namespace glow
