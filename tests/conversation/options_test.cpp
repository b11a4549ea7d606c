#include "conversation/options.h"

#include <gtest/gtest.h>

namespace ponder {
namespace {

TEST(Options, SeedsAreWholeNumbersThatFitThirtyTwoBits) {
  EXPECT_EQ(seedFromText("0"), 0u);
  EXPECT_EQ(seedFromText("4294967295"), 4294967295u);
  // The whole text must be digits, so signs, spaces, hex and exponents are refused. 4294967296 is
  // one past the 32-bit maximum and must not wrap to 0.
  for (const char* bad :
       {"", "-1", "+5", " 5", "5 ", "4294967296", "99999999999999999999999", "0x10", "1e3"})
    EXPECT_FALSE(seedFromText(bad)) << bad;
}

TEST(Options, TimeBasesAreNumbersOfAtLeastOneInSinglePrecision) {
  EXPECT_EQ(timeBaseFromText("1"), 1.0);
  EXPECT_EQ(timeBaseFromText("2.5"), 2.5);
  // 1e39 fits a double but exceeds the single-precision maximum of about 3.4e38, so it is refused
  // as well.
  for (const char* bad : {"", "0.99", "-3", "nan", "inf", "1e39", "5x", "1e99999"})
    EXPECT_FALSE(timeBaseFromText(bad)) << bad;
}

TEST(Options, ValuesAreShownWithWhatCouldCutOrTurnAMessageEscaped) {
  struct Case {
    std::string_view value, shown;
  } cases[] = {
      {"", ""},
      {"abc 7", "abc 7"},
      {std::string_view("\0", 1), "\\x00"},
      {"1\n\x7f\xc2\x85\\", "1\\x0A\\x7F\\u0085\\\\"},
      // The last of each range, and one at the very start or end of the value.
      {"\x1f\xc2\x9f\xc2\x80-\xe2\x80\x8b", "\\x1F\\u009F\\u0080-\\u200B"},
      // A right-to-left override would turn the rest of the message round.
      {"\xe2\x80\xaez", "\\u202Ez"},
      {"a\xc2\xad\xe2\x80\x8b\xef\xbb\xbf\xe2\x81\xa6", "a\\u00AD\\u200B\\uFEFF\\u2066"},
      {"\xf3\xa0\x81\x81", "\\U000E0041"},  // a tag character
      // Other characters stay as they are, and so do stray bytes.
      {"caf\xc3\xa9 \xf0\x9f\x98\x80 \xc2\xa0", "caf\xc3\xa9 \xf0\x9f\x98\x80 \xc2\xa0"},
      {"\xc2z\x85\xe2\x80", "\xc2z\x85\xe2\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(shownValue(c.value), c.shown) << c.value;
}

// One reason is enough: the request, a terminal named exactly "dumb", or input or output that is
// not a terminal. An unset name is no reason.
TEST(Options, PlainLinesWhenAskedOnADumbTerminalAndWithoutATerminal) {
  struct Case {
    bool asked;
    const char* term;
    bool input, output;
    bool plain;
  } cases[] = {
      {false, "xterm", true, true, false},  {true, "xterm", true, true, true},
      {false, "dumb", true, true, true},    {false, "xterm", false, true, true},
      {false, "xterm", true, false, true},  {false, nullptr, true, true, false},
      {false, "dumber", true, true, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(plainModeChosen(c.asked, c.term, c.input, c.output), c.plain)
        << c.asked << " " << (c.term ? c.term : "(unset)") << " " << c.input << c.output;
}

}  // namespace
}  // namespace ponder
