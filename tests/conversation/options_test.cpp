#include "conversation/options.h"

#include <gtest/gtest.h>

namespace ponder {
namespace {

TEST(Options, SeedsAreWholeNumbersThatFitThirtyTwoBits) {
  EXPECT_EQ(seedFromText("0"), 0u);
  EXPECT_EQ(seedFromText("4294967295"), 4294967295u);
  for (const char* bad :
       {"", "-1", "+5", " 5", "5 ", "4294967296", "99999999999999999999999", "0x10", "1e3"})
    EXPECT_FALSE(seedFromText(bad)) << bad;
}

TEST(Options, TimeBasesAreNumbersOfAtLeastOneInSinglePrecision) {
  EXPECT_EQ(timeBaseFromText("1"), 1.0);
  EXPECT_EQ(timeBaseFromText("2.5"), 2.5);
  for (const char* bad : {"", "0.99", "-3", "nan", "inf", "1e39", "5x", "1e99999"})
    EXPECT_FALSE(timeBaseFromText(bad)) << bad;
}

}  // namespace
}  // namespace ponder
