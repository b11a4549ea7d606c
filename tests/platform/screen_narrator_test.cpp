#include "platform/screen_narrator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace ponder {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

void line(Screen& screen, std::string_view text) {
  screen.printText(text);
  screen.endLine();
}

TEST(ScreenNarrator, TellsEachCompleteLineOnceAsTheScreenScrolls) {
  Screen screen;
  ScreenNarrator narrator;
  line(screen, "   Hello!");
  EXPECT_THAT(narrator.look(screen, false), ElementsAre("Hello!"));
  screen.printText("  half a li");
  EXPECT_THAT(narrator.look(screen, false), IsEmpty());  // the cursor is still on it
  line(screen, "ne");
  EXPECT_THAT(narrator.look(screen, false), ElementsAre("half a line"));
  // Thirty numbered lines scroll the first ones away; each is told once.
  std::vector<std::string> told;
  for (int i = 1; i <= 30; ++i) {
    line(screen, "line " + std::to_string(i));
    if (i % 7 == 0) line(screen, "");
    for (std::string& text : narrator.look(screen, false)) told.push_back(std::move(text));
  }
  ASSERT_EQ(told.size(), 30u);
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(told[i - 1], "line " + std::to_string(i));
  // A redrawn screen of the same lines is nothing new; a cleared one neither.
  EXPECT_THAT(narrator.look(screen, false), IsEmpty());
  screen.clearScreen();
  EXPECT_THAT(narrator.look(screen, false), IsEmpty());
  line(screen, "line 30");
  EXPECT_THAT(narrator.look(screen, false), ElementsAre("line 30"));
}

TEST(ScreenNarrator, TellsAQuestionWhenItWaitsAndThenOnlyTheAnswer) {
  Screen screen;
  ScreenNarrator narrator;
  screen.printText("   Do you want a printed listing?  (Y/N) [N] ? ");
  EXPECT_THAT(narrator.look(screen, false), IsEmpty());
  EXPECT_THAT(narrator.look(screen, true),
              ElementsAre("Do you want a printed listing?  (Y/N) [N] ?"));
  screen.printText("y");
  EXPECT_THAT(narrator.look(screen, true), IsEmpty());
  screen.endLine();
  EXPECT_THAT(narrator.look(screen, false), ElementsAre("y"));
}

TEST(ScreenNarrator, LeavesOutTheReplyPromptAndTheReplyUntilItIsEntered) {
  Screen screen;
  ScreenNarrator narrator;
  for (int i = 0; i < 23; ++i) line(screen, "  text " + std::to_string(i));
  narrator.look(screen, false);
  // The reply prompt lands on row 24 and moves up, leaving the cursor below it.
  screen.printText("  -");
  screen.endLine();
  EXPECT_THAT(narrator.look(screen, true), IsEmpty());
  // The first key's redraw, then the rest of the reply.
  screen.moveCursor(23, 3);
  screen.printText("I_");
  screen.moveCursor(23, 4);
  EXPECT_THAT(narrator.look(screen, true), IsEmpty());
  screen.moveCursor(23, 3);
  screen.printText("I wonder?_");
  screen.moveCursor(23, 12);
  EXPECT_THAT(narrator.look(screen, true), IsEmpty());
  screen.moveCursor(23, 12);
  screen.printText(" ");
  screen.endLine();
  screen.endLine();
  line(screen, "  Why?");
  EXPECT_THAT(narrator.look(screen, false), ElementsAre("I wonder?", "Why?"));
}

TEST(ScreenNarrator, FinishTellsTheCursorsOwnRow) {
  Screen screen;
  ScreenNarrator narrator;
  line(screen, "  Goodbye.");
  screen.printText("  Date  03-07-2001");
  EXPECT_THAT(narrator.finish(screen), ElementsAre("Goodbye.", "Date  03-07-2001"));
}

}  // namespace
}  // namespace ponder
