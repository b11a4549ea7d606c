/*
 * Checks that appendWithoutPadding drops complete $<...> marks and copies everything else,
 * unfinished marks included.
 */
#include "hosts/posix/terminfo_padding.h"

#include <gtest/gtest.h>

namespace ponder {
namespace {

TEST(TerminfoPadding, MarksGoAndTheRestStays) {
  struct Case {
    std::string_view capability, expected;
  };
  for (Case c : {Case{"\x1b[1m$<2>", "\x1b[1m"}, Case{"$<5*/>\x1b[H\x1b[J$<50>", "\x1b[H\x1b[J"},
                 Case{"cost $5", "cost $5"}, Case{"open $<3", "open $<3"}}) {
    // Starts non-empty, so overwriting the string instead of appending to it would fail.
    std::string out = ">";
    appendWithoutPadding(out, c.capability);
    EXPECT_EQ(out, ">" + std::string(c.expected)) << c.capability;
  }
}

}  // namespace
}  // namespace ponder
