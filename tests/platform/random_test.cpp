// The random generator, pinned to its known sequence.

#include "platform/random.h"

#include <gtest/gtest.h>

namespace ponder {
namespace {

TEST(Random, PinnedSequenceForAKnownSeed) {
  Random random;
  random.seed(5489u);
  // mt19937's first outputs for its default seed are 3499211612 and 581869302.
  EXPECT_EQ(random.next(), static_cast<double>(3499211612u >> 8) / 16777216.0);
  EXPECT_EQ(random.next(), static_cast<double>(581869302u >> 8) / 16777216.0);
  for (int i = 0; i < 1000; ++i) {
    double x = random.next();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
  }
}

}  // namespace
}  // namespace ponder
