// Linux: the affinity mask (sched_getaffinity), then every control group from the process's own
// up to the root, cgroup v2 (cpu.max) or v1 (cpu.cfs_quota_us), the smallest quota winning.
#include <sched.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "glow/usable_cores.h"

namespace glow {

namespace {

std::string ReadSmallFile(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return file ? text.str() : std::string();
}

int AffinityCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    return CPU_COUNT(&set);
  }
  return static_cast<int>(std::thread::hardware_concurrency());
}

// The tighter of two limits, 0 standing for none.
int Tighter(int a, int b) {
  return a == 0 ? b : (b == 0 ? a : std::min(a, b));
}

// The smallest quota on the way from `group` (below `root`) up to `root`, or 0 for none.
template <typename QuotaOf>
int SmallestQuota(const std::string& root, std::string group, QuotaOf quotaOf) {
  int smallest = 0;
  for (;;) {
    smallest = Tighter(smallest, quotaOf(root + group));
    const std::size_t slash = group.find_last_of('/');
    if (group.empty() || slash == std::string::npos) {
      return smallest;
    }
    group.erase(slash);
  }
}

}  // namespace

int QuotaCoresFrom(const std::string& cgroupList, const std::string& mountRoot) {
  std::istringstream groups(cgroupList);
  int smallest = 0;
  for (std::string line; std::getline(groups, line);) {
    // hierarchy-id:controllers:path
    const std::size_t first = line.find(':');
    const std::size_t second = line.find(':', first + 1);
    if (first == std::string::npos || second == std::string::npos) {
      continue;
    }
    const std::string controllers = line.substr(first + 1, second - first - 1);
    std::string path = line.substr(second + 1);
    if (path == "/") {
      path.clear();
    }
    int cores = 0;
    if (controllers.empty()) {
      // The unified hierarchy, mounted alone or beside v1's controllers.
      for (const std::string& root : {mountRoot, mountRoot + "/unified"}) {
        cores = Tighter(cores, SmallestQuota(root, path, [](const std::string& dir) {
                          return CoresFromCpuMax(ReadSmallFile(dir + "/cpu.max"));
                        }));
      }
    } else if (("," + controllers + ",").find(",cpu,") != std::string::npos) {
      const std::string root = mountRoot + "/" + controllers;
      cores = SmallestQuota(root, path, [](const std::string& dir) {
        return CoresFromCfsQuota(ReadSmallFile(dir + "/cpu.cfs_quota_us"),
                                 ReadSmallFile(dir + "/cpu.cfs_period_us"));
      });
    }
    smallest = Tighter(smallest, cores);
  }
  return smallest;
}

int CountUsableCores() {
  int cores = std::max(AffinityCores(), 1);
  if (const int quota = QuotaCoresFrom(ReadSmallFile("/proc/self/cgroup"), "/sys/fs/cgroup");
      quota > 0) {
    cores = std::min(cores, quota);
  }
  return cores;
}

}  // namespace glow
