/*
 * Works out how many bytes the process may still take, and words the refusal when a request
 * exceeds that. Three independent readings, from /proc/meminfo, the control group files and the
 * address space limit, each give a number or nothing, and the smallest number wins. A reading that
 * cannot be made drops out of the comparison instead of counting as zero, so missing figures
 * refuse nothing.
 */
#include "render/memory_budget.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace render {

namespace {

constexpr std::uint64_t KIB = 1024;
constexpr std::uint64_t MIB = 1024 * 1024;

void KeepSmaller(std::optional<std::uint64_t>& smallest, std::uint64_t bytes) {
  smallest = smallest ? std::min(*smallest, bytes) : bytes;
}

std::optional<std::uint64_t> MemAvailable() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kib = 0;
  std::string unit;
  // This relies on MemAvailable standing before lines without a unit, such as HugePages_Total:
  // there the next key would be taken as the unit, and the number read after it would fail and end
  // the loop.
  while (meminfo >> key >> kib >> unit) {
    if (key == "MemAvailable:") {
      return kib * KIB;
    }
  }
  return std::nullopt;
}

std::optional<std::uint64_t> ReadNumber(const std::string& path) {
  std::ifstream file(path);
  std::uint64_t value = 0;
  if (file >> value) {
    return value;
  }
  return std::nullopt;  // a missing file, or "max"
}

// The room under a control group v2 limit: the group's own limit less what it already uses.
std::optional<std::uint64_t> ControlGroupRoom() {
  std::ifstream self("/proc/self/cgroup");
  std::string line;
  while (std::getline(self, line)) {
    // The v2 entry looks like "0::/user.slice"; dropping its first three characters leaves the
    // path below the mount point.
    if (!line.starts_with("0::")) {
      continue;
    }
    const std::string folder = "/sys/fs/cgroup" + line.substr(3);
    const std::optional<std::uint64_t> limit = ReadNumber(folder + "/memory.max");
    const std::optional<std::uint64_t> used = ReadNumber(folder + "/memory.current");
    if (limit && used) {
      return *limit > *used ? *limit - *used : 0;
    }
  }
  return std::nullopt;
}

std::optional<std::uint64_t> AddressSpaceRoom() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return std::nullopt;
  }
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmSize:")) {
      std::istringstream fields(line.substr(7));
      std::uint64_t kib = 0;
      fields >> kib;
      const std::uint64_t used = kib * KIB;
      // Both values are unsigned, so usage at or above the limit has to become 0 here, not wrap to
      // a huge room.
      return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
    }
  }
  return limit.rlim_cur;
}

}  // namespace

std::optional<std::uint64_t> AvailableMemoryBytes() {
  std::optional<std::uint64_t> smallest;
  for (const std::optional<std::uint64_t> room :
       {MemAvailable(), ControlGroupRoom(), AddressSpaceRoom()}) {
    if (room) {
      KeepSmaller(smallest, *room);
    }
  }
  return smallest;
}

// Adding MIB - 1 before the division rounds up: 1 byte gives "1 MiB" and 1048577 bytes give "2
// MiB".
std::string MebibyteText(std::uint64_t bytes) {
  return std::to_string((bytes + MIB - 1) / MIB) + " MiB";
}

std::optional<std::string> MemoryShortfall(std::uint64_t needed, MemoryProbe availableMemory) {
  const std::optional<std::uint64_t> available =
      availableMemory != nullptr ? availableMemory() : std::nullopt;
  if (!available || needed <= *available) {
    return std::nullopt;
  }
  return "needs " + MebibyteText(needed) + ", more than the " + MebibyteText(*available) +
         " of memory available";
}

}  // namespace render
