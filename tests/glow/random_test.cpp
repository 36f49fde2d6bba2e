/*
 * The generator is checked against known first outputs for two seeds, then for repeatability and
 * range.
 */
#include <gtest/gtest.h>

#include "glow/random.h"

namespace glow {
namespace {

TEST(CrtRandom, ReproducesTheClassicSequence) {
  // The first numbers of the well-known C-runtime generator after seeding with 1 and with 0.
  CrtRandom one(1);
  for (const int expected : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358}) {
    EXPECT_EQ(one.Next(), expected);
  }
  CrtRandom zero(0);
  for (const int expected : {38, 7719, 21238, 2437}) {
    EXPECT_EQ(zero.Next(), expected);
  }
}

TEST(CrtRandom, ReseedingRestartsTheSequenceAndStaysInRange) {
  CrtRandom random(123456789u);
  int first[16];
  for (int& value : first) {
    value = random.Next();
  }
  // Seeding must reset the whole state, so that the sixteen numbers recorded above come back in
  // the same order although the generator had already moved on.
  random.Seed(123456789u);
  for (const int value : first) {
    EXPECT_EQ(random.Next(), value);
  }
  for (int i = 0; i < 100000; ++i) {
    const int value = random.Next();
    ASSERT_GE(value, 0);
    ASSERT_LE(value, CrtRandom::MAX);
  }
}

}  // namespace
}  // namespace glow
