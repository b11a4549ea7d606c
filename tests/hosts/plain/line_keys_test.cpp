/*
 * Feeds text to LineKeys in pieces and takes it back as single keys, an empty string meaning that
 * none is waiting. The tests cover translation of characters, then the state kept between feeds,
 * discards and the end of input.
 */
#include "hosts/plain/line_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

namespace ponder {
namespace {

// Every key waiting, with Enter written as "|".
std::string allKeys(LineKeys& lines) {
  std::string out;
  for (std::string key = lines.nextKey(); !key.empty(); key = lines.nextKey())
    out += key == std::string(1, keys::kEnter) ? std::string("|") : key;
  return out;
}

TEST(LineKeys, EachLineIsItsCharactersAndEnter) {
  // Keys are code page 437 bytes: é becomes 0x82, while the euro sign, which that page lacks,
  // vanishes.
  struct Case {
    const char* name;
    std::string input;
    std::string keys;
  } cases[] = {
      {"lines", "y\nhello there\n\nbye\n", "y|hello there||bye|"},
      {"a line end of a carriage return and a line feed", "yes\r\nno\r\n", "yes|no|"},
      {"a key's escape sequence and Escape are left out", "ab\x1b[Dc\x1b\n", "abc|"},
      {"Backspace and tabs stay for the editor to judge", "ab\x7f\tc\n", "ab\b\tc|"},
      {"letters beyond ASCII by the character set", "caf\xc3\xa9 \xe2\x82\xac\n", "caf\x82 |"},
      {"no line yet", "unfinished", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LineKeys lines;
    lines.feed(c.input);
    EXPECT_EQ(allKeys(lines), c.keys);
  }
}

TEST(LineKeys, TheEndOfInputFinishesTheLastLineAndDiscardDropsWhatWaits) {
  LineKeys lines;
  lines.feed("one\ntw");
  lines.feed("o\nthr");
  EXPECT_EQ(lines.nextKey(), "o");
  // Drops the unfinished "thr" as well as the finished lines, so the next feed yields "ee", not
  // "three".
  lines.discard();
  EXPECT_EQ(lines.nextKey(), "");
  lines.feed("ee\nfou");
  EXPECT_FALSE(lines.exhausted());
  lines.endOfInput();
  EXPECT_EQ(allKeys(lines), "ee|fou|");
  EXPECT_TRUE(lines.exhausted());
  // Input without line ends keeps the beginning of its line only.
  LineKeys endless;
  endless.feed(std::string(100000, 'x'));
  endless.endOfInput();
  // 4096 characters survive of the 100000, plus one for Enter.
  EXPECT_EQ(allKeys(endless).size(), 4096u + 1);
}

}  // namespace
}  // namespace ponder
