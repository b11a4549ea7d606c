// Line input: the answer as typed and edited, and how the screen shows it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/memory/memory_platform.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace ponder {
namespace {

TEST(LineInput, EditsAndCutsTheAnswer) {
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

}  // namespace
}  // namespace ponder
