/*
 * Checks how a CPU quota and its period, given as one text or as two, become a whole number of
 * cores.
 */
#include "glow/usable_cores.h"

#include <gtest/gtest.h>

#include <string_view>

namespace glow {
namespace {

TEST(UsableCores, QuotasRoundUpToWholeCoresAndNoLimitGivesNone) {
  struct Case {
    std::string_view cpuMax;
    int cores;
  };
  // Malformed text, a negative quota and a zero period must all give 0, the same answer as no
  // limit.
  const Case cases[] = {
      {"max 100000\n", 0},   {"200000 100000\n", 2}, {"150000 100000", 2},
      {"50000 100000\n", 1}, {"100000 100000", 1},   {"", 0},
      {"garbage", 0},        {"-5 100000", 0},       {"100000 0", 0},
      {"100000 x", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CoresFromCpuMax(c.cpuMax), c.cores) << '"' << c.cpuMax << '"';
  }
  EXPECT_EQ(CoresFromCfsQuota("-1\n", "100000\n"), 0);
  // 250000 / 100000 is 2.5, which rounds up to 3.
  EXPECT_EQ(CoresFromCfsQuota("250000\n", "100000\n"), 3);
  EXPECT_EQ(CoresFromCfsQuota("", ""), 0);
}

TEST(UsableCores, AtLeastOneAndAskedOnce) {
  EXPECT_GE(UsableCores(), 1);
  EXPECT_EQ(UsableCores(), UsableCores());
}

}  // namespace
}  // namespace glow
