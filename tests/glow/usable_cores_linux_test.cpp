// Linux: the count follows the affinity mask, which hardware_concurrency ignores.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "glow/usable_cores.h"

namespace glow {
namespace {

// Restores the calling thread's affinity mask when the test ends.
class AffinityKeeper {
 public:
  // Process id 0 means the calling thread. If the call fails, m_saved stays false and the
  // destructor leaves the affinity alone.
  AffinityKeeper() { m_saved = sched_getaffinity(0, sizeof m_mask, &m_mask) == 0; }
  ~AffinityKeeper() {
    if (m_saved) {
      sched_setaffinity(0, sizeof m_mask, &m_mask);
    }
  }
  // A copy would restore the mask a second time, possibly after another test had changed it.
  AffinityKeeper(const AffinityKeeper&) = delete;
  AffinityKeeper& operator=(const AffinityKeeper&) = delete;
  const cpu_set_t& Mask() const { return m_mask; }
  bool Saved() const { return m_saved; }

 private:
  cpu_set_t m_mask{};
  bool m_saved = false;
};

TEST(UsableCores, FollowTheAffinityMask) {
  // Declared before the mask is narrowed, so its destructor restores the mask even when an ASSERT
  // below leaves the test early.
  AffinityKeeper keeper;
  ASSERT_TRUE(keeper.Saved());
  const int allowed = CPU_COUNT(&keeper.Mask());
  EXPECT_LE(CountUsableCores(), allowed);
  // One and then two of the processors this thread may use.
  cpu_set_t fewer;
  CPU_ZERO(&fewer);
  int taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
    if (CPU_ISSET(cpu, &keeper.Mask())) {
      CPU_SET(cpu, &fewer);
      ++taken;
      // The set grows inside the loop, so the thread is confined to one processor and then to two,
      // with the count checked after each change. Where only one is allowed, the loop ends after
      // the first.
      ASSERT_EQ(sched_setaffinity(0, sizeof fewer, &fewer), 0);
      EXPECT_EQ(CountUsableCores(), taken);
    }
  }
}

}  // namespace
}  // namespace glow

namespace glow {
namespace {

// A control-group tree of files in a folder of its own, removed at the end.
class FakeControlGroups {
 public:
  // The process id keeps test programs running side by side apart, and clearing the folder first
  // removes what an earlier process with the same id may have left.
  FakeControlGroups()
      : m_root(std::filesystem::temp_directory_path() /
               ("quorvel-cgroups-" + std::to_string(getpid()))) {
    std::filesystem::remove_all(m_root);
  }
  ~FakeControlGroups() {
    // The overload with an error code does not throw on file system errors, which matters because
    // an exception leaving a destructor ends the program.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }
  FakeControlGroups(const FakeControlGroups&) = delete;
  FakeControlGroups& operator=(const FakeControlGroups&) = delete;

  void Write(const std::string& file, const std::string& text) const {
    const std::filesystem::path path = m_root / file;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // any reader opens it.
    std::ofstream(path) << text;
  }
  std::string Root() const { return m_root.string(); }

 private:
  std::filesystem::path m_root;
};

TEST(UsableCores, TheTightestQuotaOfTheGroupAndItsParentsCounts) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string cgroupList;
    int cores;
  };
  // Cores are quota divided by period, rounded up: 150000 / 100000 = 1.5 gives 2, and 250000 /
  // 100000 gives 3. The smallest result along the path wins, and 0 stands for no limit, whether
  // the file says max, the v1 quota is −1 or no matching file exists. A quota file under the
  // memory controller must not count.
  const Case cases[] = {
      {"no limit anywhere", {{"cpu.max", "max 100000\n"}}, "0::/\n", 0},
      {"v2, the parent's quota",
       {{"cpu.max", "max 100000\n"},
        {"a/cpu.max", "300000 100000\n"},
        {"a/b/cpu.max", "max 100000\n"}},
       "0::/a/b\n",
       3},
      {"v2, the tighter of parent and child",
       {{"a/cpu.max", "300000 100000\n"}, {"a/b/cpu.max", "150000 100000\n"}},
       "0::/a/b\n",
       2},
      {"v2 in unified/ beside v1", {{"unified/g/cpu.max", "100000 100000\n"}}, "0::/g\n", 1},
      {"v1, the cpu controller's folder",
       {{"cpu,cpuacct/x/cpu.cfs_quota_us", "250000\n"},
        {"cpu,cpuacct/x/cpu.cfs_period_us", "100000\n"}},
       "5:cpuacct,cpu:/y\n4:cpu,cpuacct:/x\n",
       3},
      {"v1 without a quota",
       {{"cpu/cpu.cfs_quota_us", "-1\n"}, {"cpu/cpu.cfs_period_us", "100000\n"}},
       "1:cpu:/\n",
       0},
      {"v1 and v2, the tighter",
       {{"cpu/x/cpu.cfs_quota_us", "400000\n"},
        {"cpu/x/cpu.cfs_period_us", "100000\n"},
        {"unified/x/cpu.max", "200000 100000\n"}},
       "1:cpu:/x\n0::/x\n",
       2},
      {"other controllers only", {{"memory/x/cpu.max", "100000 100000\n"}}, "4:memory:/x\n", 0},
      {"nothing mounted", {}, "0::/a\n", 0},
  };
  for (const Case& c : cases) {
    // Each case builds its own tree and removes it at the end of the round, so files from one case
    // cannot limit the next.
    const FakeControlGroups groups;
    for (const auto& [file, text] : c.files) {
      groups.Write(file, text);
    }
    EXPECT_EQ(QuotaCoresFrom(c.cgroupList, groups.Root()), c.cores) << c.name;
  }
}

}  // namespace
}  // namespace glow
