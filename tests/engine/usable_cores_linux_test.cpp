// Linux: the count follows the affinity mask, which hardware_concurrency ignores.
#include <gtest/gtest.h>
#include <sched.h>

#include "glow/usable_cores.h"

namespace glow {
namespace {

// Restores the calling thread's affinity mask when the test ends.
class AffinityKeeper {
 public:
  AffinityKeeper() { m_saved = sched_getaffinity(0, sizeof m_mask, &m_mask) == 0; }
  ~AffinityKeeper() {
    if (m_saved) {
      sched_setaffinity(0, sizeof m_mask, &m_mask);
    }
  }
  AffinityKeeper(const AffinityKeeper&) = delete;
  AffinityKeeper& operator=(const AffinityKeeper&) = delete;
  const cpu_set_t& Mask() const { return m_mask; }
  bool Saved() const { return m_saved; }

 private:
  cpu_set_t m_mask{};
  bool m_saved = false;
};

TEST(UsableCores, FollowTheAffinityMask) {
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
      ASSERT_EQ(sched_setaffinity(0, sizeof fewer, &fewer), 0);
      EXPECT_EQ(CountUsableCores(), taken);
    }
  }
}

}  // namespace
}  // namespace glow
