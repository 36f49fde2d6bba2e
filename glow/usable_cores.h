// How many threads of work this process can run at once: the processors its affinity mask
// allows, fewer where its control group's CPU quota grants less. The one question the engine
// asks of the system, answered per system in its own file (usable_cores_*.cpp).
#pragma once

#include <string>
#include <string_view>

namespace glow {

// Asked once per process, at the first call; at least 1.
int UsableCores();

// Asked afresh of the calling thread's affinity and the control group, for tests.
int CountUsableCores();

// The cores a quota grants, rounded up: a cgroup v2 `cpu.max` line ("150000 100000", "max
// 100000") or cgroup v1's quota and period in microseconds ("-1" for none). 0 where it sets
// no limit or cannot be read.
int CoresFromCpuMax(std::string_view cpuMax);
int CoresFromCfsQuota(std::string_view quota, std::string_view period);

// Linux: the smallest quota of the control groups that `cgroupList` (the text of
// /proc/self/cgroup) names and their parents, in hierarchies mounted under `mountRoot`
// (/sys/fs/cgroup; cgroup v2 there or in its unified/ folder, v1 in one folder per controller).
// 0 where none sets a limit.
int QuotaCoresFrom(const std::string& cgroupList, const std::string& mountRoot);

}  // namespace glow
