#include "platform/log_narrator.h"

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

std::vector<std::string> texts(const std::vector<ToldLine>& lines) {
  std::vector<std::string> out;
  for (const ToldLine& told : lines) out.push_back(told.text);
  return out;
}

TEST(LogNarrator, TellsEachCompleteLineOnceAsTheScreenScrolls) {
  Screen screen;
  LogNarrator narrator;
  line(screen, "   Hello!");
  EXPECT_THAT(texts(narrator.look(screen, false)), ElementsAre("Hello!"));
  screen.printText("  half a li");
  EXPECT_THAT(texts(narrator.look(screen, false)), IsEmpty());  // the cursor is still on it
  line(screen, "ne");
  EXPECT_THAT(texts(narrator.look(screen, false)), ElementsAre("half a line"));
  // Thirty numbered lines scroll the first ones away; each is told once.
  std::vector<std::string> told;
  for (int i = 1; i <= 30; ++i) {
    line(screen, "line " + std::to_string(i));
    if (i % 7 == 0) line(screen, "");
    for (ToldLine& said : narrator.look(screen, false)) told.push_back(std::move(said.text));
  }
  ASSERT_EQ(told.size(), 30u);
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(told[i - 1], "line " + std::to_string(i));
  // A redrawn screen of the same lines is nothing new; a cleared one neither.
  EXPECT_THAT(texts(narrator.look(screen, false)), IsEmpty());
  screen.clearScreen();
  EXPECT_THAT(texts(narrator.look(screen, false)), IsEmpty());
  line(screen, "line 30");
  EXPECT_THAT(texts(narrator.look(screen, false)), ElementsAre("line 30"));
}

TEST(LogNarrator, TellsAQuestionWhenItWaitsAndThenOnlyTheAnswer) {
  Screen screen;
  LogNarrator narrator;
  screen.printText("   Do you want a printed listing?  (Y/N) [N] ? ");
  EXPECT_THAT(texts(narrator.look(screen, false)), IsEmpty());
  EXPECT_THAT(narrator.look(screen, true),
              ElementsAre(ToldLine{"Do you want a printed listing?  (Y/N) [N] ?", false}));
  EXPECT_EQ(narrator.entry(), "");
  // The answer as it is typed, a blank and a letter taken back included.
  screen.printText("y n");
  EXPECT_THAT(narrator.look(screen, true), IsEmpty());
  EXPECT_EQ(narrator.entry(), "y n");
  screen.moveCursor(1, screen.cursorColumn() - 1);
  screen.printText(" ");
  screen.moveCursor(1, screen.cursorColumn() - 1);
  EXPECT_THAT(narrator.look(screen, true), IsEmpty());
  EXPECT_EQ(narrator.entry(), "y ");
  screen.endLine();
  EXPECT_THAT(narrator.look(screen, false), ElementsAre(ToldLine{"y", true}));
  EXPECT_EQ(narrator.entry(), "");
}

TEST(LogNarrator, LeavesOutTheReplyPromptAndTellsTheReplyAsTyped) {
  Screen screen;
  LogNarrator narrator;
  for (int i = 0; i < 23; ++i) line(screen, "  text " + std::to_string(i));
  narrator.look(screen, false);
  // The reply prompt lands on row 24 and moves up, leaving the cursor below it.
  screen.printText("  -");
  screen.endLine();
  EXPECT_THAT(narrator.look(screen, true), IsEmpty());
  EXPECT_EQ(narrator.entry(), "");
  // The first key's redraw, then the rest of the reply.
  screen.moveCursor(23, 3);
  screen.printText("-_");
  screen.moveCursor(23, 4);
  EXPECT_THAT(narrator.look(screen, true), IsEmpty());
  EXPECT_EQ(narrator.entry(), "-");
  screen.moveCursor(23, 3);
  screen.printText("I wonder?_");
  screen.moveCursor(23, 12);
  EXPECT_THAT(narrator.look(screen, true), IsEmpty());
  EXPECT_EQ(narrator.entry(), "I wonder?");
  screen.moveCursor(23, 12);
  screen.printText(" ");
  EXPECT_THAT(narrator.look(screen, false), IsEmpty());
  EXPECT_EQ(narrator.entry(), "");
  screen.endLine();
  screen.endLine();
  line(screen, "  Why?");
  EXPECT_THAT(narrator.look(screen, false),
              ElementsAre(ToldLine{"I wonder?", true}, ToldLine{"Why?", false}));
  // At the next prompt, before a key: the mark alone is no reply.
  screen.printText("  -");
  EXPECT_THAT(narrator.look(screen, true), IsEmpty());
  EXPECT_EQ(narrator.entry(), "");
}

TEST(LogNarrator, TellsTheProgramsLinesOnARowOnceItsPromptIsCleared) {
  Screen screen;
  LogNarrator narrator;
  screen.printText("  -");
  narrator.look(screen, true);
  screen.clearScreen();
  line(screen, "  This conversation has ended.");
  EXPECT_THAT(narrator.look(screen, false),
              ElementsAre(ToldLine{"This conversation has ended.", false}));
}

TEST(LogNarrator, FinishTellsTheCursorsOwnRow) {
  Screen screen;
  LogNarrator narrator;
  line(screen, "  Goodbye.");
  screen.printText("  Date  03-07-2001");
  EXPECT_THAT(texts(narrator.finish(screen)), ElementsAre("Goodbye.", "Date  03-07-2001"));
}

}  // namespace
}  // namespace ponder
