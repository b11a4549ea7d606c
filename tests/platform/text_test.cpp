// Case mapping and the 1-based find() the tagging rules are written in.

#include "platform/text.h"

#include <gtest/gtest.h>

namespace ponder {
namespace {

TEST(Text, CaseMappingCoversCodePage437Pairs) {
  EXPECT_EQ(upperCase("abc XYZ 1!"), "ABC XYZ 1!");
  EXPECT_EQ(lowerCase("ABC xyz 1!"), "abc xyz 1!");
  EXPECT_EQ(upperCase("\x84\x94\x81\x82\xA4\x86\x87\xE1"), "\x8E\x99\x9A\x90\xA5\x8F\x80\xE1");
  EXPECT_EQ(lowerCase("\x8E\x99\x9A\x90\xA5\x8F\x80\xE1"), "\x84\x94\x81\x82\xA4\x86\x87\xE1");
}

TEST(Text, FindIsOneBasedWithTheEmptyNeedleRule) {
  EXPECT_EQ(find("HELLO", "L"), 3);
  EXPECT_EQ(find("HELLO", "X"), 0);
  EXPECT_EQ(find("HELLO", ""), 1);
  EXPECT_EQ(find("", ""), 0);
  EXPECT_EQ(find("", "A"), 0);
  EXPECT_EQ(find("-E-S-OB", "OB"), 6);
}

}  // namespace
}  // namespace ponder
