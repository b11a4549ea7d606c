// Text helpers, the random generator, line input and the in-memory clock.

#include <gtest/gtest.h>

#include <vector>

#include "hosts/memory/memory_platform.h"
#include "platform/errors.h"
#include "platform/random.h"
#include "platform/text.h"

namespace ponder {
namespace {

// The escapes are code page 437 bytes, such as 0x84 and 0x8E for a small and a capital a umlaut.
// 0xE1, the sharp s, has no capital there and must come back unchanged both ways.
TEST(Text, CaseMappingCoversCodePage437Pairs) {
  EXPECT_EQ(upperCase("abc XYZ 1!"), "ABC XYZ 1!");
  EXPECT_EQ(lowerCase("ABC xyz 1!"), "abc xyz 1!");
  EXPECT_EQ(upperCase("\x84\x94\x81\x82\xA4\x86\x87\xE1"), "\x8E\x99\x9A\x90\xA5\x8F\x80\xE1");
  EXPECT_EQ(lowerCase("\x8E\x99\x9A\x90\xA5\x8F\x80\xE1"), "\x84\x94\x81\x82\xA4\x86\x87\xE1");
}

// Positions start at 1, which leaves 0 free for a miss. An empty needle is found at 1, unless the
// text is empty too.
TEST(Text, FindIsOneBasedWithTheEmptyNeedleRule) {
  EXPECT_EQ(find("HELLO", "L"), 3);
  EXPECT_EQ(find("HELLO", "X"), 0);
  EXPECT_EQ(find("HELLO", ""), 1);
  EXPECT_EQ(find("", ""), 0);
  EXPECT_EQ(find("", "A"), 0);
  EXPECT_EQ(find("-E-S-OB", "OB"), 6);
}

TEST(Random, PinnedSequenceForAKnownSeed) {
  Random random;
  random.seed(5489u);
  // mt19937's first outputs for its default seed are 3499211612 and 581869302.
  EXPECT_EQ(random.next(), static_cast<double>(3499211612u >> 8) / 16777216.0);
  // Dropping the low 8 bits leaves 24, and dividing by 2 to the 24th keeps the result exact and
  // below 1: the largest is 16777215 / 16777216.
  EXPECT_EQ(random.next(), static_cast<double>(581869302u >> 8) / 16777216.0);
  for (int i = 0; i < 1000; ++i) {
    double x = random.next();
    ASSERT_GE(x, 0.0);
    ASSERT_LT(x, 1.0);
  }
}

TEST(LineInput, EditsAndCutsTheAnswer) {
  // Leading blanks go, and a comma outside quotes cuts the answer. Quotes keep a comma, but what
  // follows the closing quote is dropped. Backspace and extended key 75 erase one character,
  // Escape erases all typed so far, and backspace on an empty line does nothing.
  struct Case {
    std::vector<std::string> keys;
    std::string answer;
  } cases[] = {
      {{"y", "e", "s", "\r"}, "yes"},
      {{" ", " ", "y", "\r"}, "y"},
      {{"y", "e", "s", ",", " ", "n", "o", "\r"}, "yes"},
      {{",", "y", "\r"}, ""},
      {{"\"", "a", ",", "b", "\"", "c", "\r"}, "a,b"},
      {{"a", "b", "\b", "c", "\r"}, "ac"},
      {{"a", "b", keys::extended(75), "\r"}, "a"},
      {{"a", "b", "\x1b", "n", "\r"}, "n"},
      {{"\b", "\r"}, ""},
  };
  for (const auto& c : cases) {
    MemoryPlatform platform;
    for (const auto& key : c.keys) platform.pressKey(key);
    EXPECT_EQ(lineInput(platform, "Go"), c.answer);
  }
}

TEST(LineInput, ShowsPromptAndTypingAndEndsTheLine) {
  MemoryPlatform platform;
  platform.typeLine("abc");
  lineInput(platform, "   Question");
  EXPECT_EQ(platform.screen().rowTrimmed(1), "   Question? abc");
  EXPECT_EQ(platform.screen().cursorRow(), 2);
  MemoryPlatform erased;
  for (const char* key : {"a", "b", "\b", "\r"}) erased.pressKey(key);
  lineInput(erased, "");
  EXPECT_EQ(erased.screen().rowTrimmed(1), "? a");
}

TEST(LineInput, EscapeErasesAnAnswerThatWrappedAndScrolled) {
  MemoryPlatform platform;
  Screen& screen = platform.screen();
  screen.moveCursor(23, 1);
  screen.printText("above");
  screen.endLine();
  // The answer passes column 80 of the bottom row, so the text area scrolls
  // and the first part of the answer moves up with the prompt.
  for (int i = 0; i < 90; ++i) platform.pressKey(i < 73 ? "k" : "w");
  for (const char* key : {"\x1b", "y", "\r"}) platform.pressKey(key);
  // "Go on? " takes 7 columns of row 24, so 73 k's fill the row and 17 w's go past it. The scroll
  // takes the prompt to row 23 and "above" to row 22, so Escape must clear both rows and return to
  // where the prompt is now.
  EXPECT_EQ(lineInput(platform, "Go on"), "y");
  EXPECT_EQ(screen.rowTrimmed(22), "above");
  EXPECT_EQ(screen.rowTrimmed(23), "Go on? y");
  EXPECT_EQ(screen.rowTrimmed(24), "");
}

TEST(LineInput, KeepsAtMost255Characters) {
  MemoryPlatform platform;
  platform.typeLine(std::string(300, 'k'));
  EXPECT_EQ(lineInput(platform, "").size(), 255u);
}

TEST(MemoryPlatform, ClockDrivesKeysTimerAndDate) {
  MemoryPlatform platform;
  platform.setWallClock(2026, 12, 31, 23, 59, 59);
  EXPECT_EQ(platform.dateText(), "12-31-2026");
  EXPECT_EQ(platform.timeText(), "23:59:59");
  int ticks = 0;
  platform.startTimer([&] { ++ticks; });
  platform.sleepUntil(platform.now() + 5);  // returns early at the first tick
  EXPECT_EQ(ticks, 1);
  EXPECT_DOUBLE_EQ(platform.now(), 1.0);
  EXPECT_EQ(platform.dateText(), "01-01-2027");
  EXPECT_EQ(platform.timeText(), "00:00:00");
  platform.stopTimer();
  // The key comes 2 seconds from now, at 3.0: the first wait gives up at 2.0 with "", the second
  // lasts until 3.0.
  platform.pressKey("a", 2.0);
  EXPECT_EQ(platform.waitKey(platform.now() + 1.0), "");
  EXPECT_EQ(platform.waitKey(kForever), "a");
  EXPECT_DOUBLE_EQ(platform.now(), 3.0);
}

TEST(MemoryPlatform, TimerTicksWhileWaitingForAKey) {
  MemoryPlatform platform;
  std::vector<double> ticks;
  platform.startTimer([&] { ticks.push_back(platform.now()); });
  platform.pressKey("a", 2.5);
  EXPECT_EQ(platform.waitKey(kForever), "a");
  // Unlike sleepUntil(), waitKey() does not return at a tick, and the time it waits does not count
  // as slept.
  EXPECT_EQ(ticks, (std::vector<double>{1.0, 2.0}));
  EXPECT_DOUBLE_EQ(platform.now(), 2.5);
  EXPECT_DOUBLE_EQ(platform.sleptSeconds(), 0.0);
  EXPECT_THROW(platform.waitKey(kForever), ProgramExit);  // the script has ended
}

}  // namespace
}  // namespace ponder
