#include "platform/transcript_narrator.h"

#include <gtest/gtest.h>

namespace ponder {
namespace {

void line(Screen& screen, std::string_view text) {
  screen.printText(text);
  screen.endLine();
}

TEST(TranscriptNarrator, LinesAsTheScreenHasThemAndOneBlankLineForARun) {
  Screen screen;
  TranscriptNarrator narrator;
  screen.endLine();
  screen.endLine();
  line(screen, "   Hello!");
  line(screen, "");
  line(screen, "");
  line(screen, "  Two blank lines above, one in the transcript.");
  EXPECT_EQ(narrator.transcript(screen, false, true),
            "   Hello!\n\n  Two blank lines above, one in the transcript.\n");
  screen.printText("  half");
  EXPECT_EQ(narrator.transcript(screen, false, true), "");  // the cursor is still on it
  line(screen, " done");
  // A screen that scrolls away blank, as in the fade-out, adds nothing until
  // the next line, which comes after one blank line.
  for (int i = 0; i < 30; ++i) {
    screen.endLine();
    EXPECT_EQ(narrator.transcript(screen, false, true), i == 0 ? "  half done\n" : "");
  }
  screen.moveCursor(5, 3);
  line(screen, "After the fade.");
  screen.tabTo(54);
  line(screen, "GEH QUE-");
  EXPECT_EQ(narrator.transcript(screen, false, true),
            "\n  After the fade.\n" + std::string(53, ' ') + "GEH QUE-\n");
  // Nothing twice; a blank line is held back until a line follows it.
  line(screen, "");
  EXPECT_EQ(narrator.transcript(screen, false, true), "");
  screen.printText("  Date");
  EXPECT_EQ(narrator.finish(screen, true), "\n  Date\n");
}

TEST(TranscriptNarrator, AQuestionUpToItsAnswerThenTheAnswerWhenTheInputDoesNotEchoIt) {
  for (bool echo : {true, false}) {
    SCOPED_TRACE(echo);
    // Echoed here, the answer comes after the prompt's blank; else the user
    // types after it and the terminal echoes the answer and its line end.
    auto echoed = [&](const std::string& text) { return echo ? text : std::string(); };
    Screen screen;
    TranscriptNarrator narrator;
    line(screen, "   Hello!");
    screen.printText("   Listing?  (Y/N) [N] ? ");
    EXPECT_EQ(narrator.transcript(screen, false, echo), "   Hello!\n");
    EXPECT_EQ(narrator.transcript(screen, true, echo),
              std::string("   Listing?  (Y/N) [N] ?") + (echo ? "" : " "));
    EXPECT_EQ(narrator.transcript(screen, true, echo), "");  // written once
    line(screen, "yes");
    line(screen, "");
    screen.printText("? ");  // the continue question's bare prompt
    EXPECT_EQ(narrator.transcript(screen, true, echo),
              echoed(" yes\n") + "\n?" + (echo ? "" : " "));
    screen.endLine();  // an empty answer
    EXPECT_EQ(narrator.transcript(screen, false, echo), echoed("\n"));
    screen.printText("   (Y or N)? ");
    narrator.transcript(screen, true, echo);
    EXPECT_EQ(narrator.finish(screen, echo), "\n");  // left unanswered
  }
}

// A prompt left unanswered ends its line once the screen has scrolled it up
// to the top row, by exactly its own row number off the screen, or further.
TEST(TranscriptNarrator, APromptScrolledOffUnansweredEndsItsLine) {
  for (int beyond : {-1, 0, 1}) {
    SCOPED_TRACE(beyond);
    Screen screen;
    TranscriptNarrator narrator;
    for (int i = 0; i < 4; ++i) line(screen, "  text " + std::to_string(i + 1));
    screen.printText("   (Y or N)? ");
    EXPECT_EQ(narrator.transcript(screen, true, true),
              "  text 1\n  text 2\n  text 3\n  text 4\n   (Y or N)?");
    // Down to row 24, then scrolls: four leave the prompt on the top row,
    // five take it off.
    for (int i = 0; i < 19 + 5 + beyond; ++i) screen.endLine();
    EXPECT_EQ(narrator.transcript(screen, false, true), "\n");
    line(screen, "  Next.");
    EXPECT_EQ(narrator.transcript(screen, false, true), "\n  Next.\n");
  }
}

TEST(TranscriptNarrator, AnAnswerThatWrapsOnTheScreenIsOneLine) {
  const std::string prompt = "   Do you want a printed listing of this interaction?  (Y/N) [N] ? ";
  const std::string answer = "yes please, and keep it somewhere safe for me";
  for (bool echo : {true, false}) {
    SCOPED_TRACE(echo);
    Screen screen;
    TranscriptNarrator narrator;
    screen.printText(prompt);
    narrator.transcript(screen, true, echo);
    for (char c : answer) screen.printText(std::string(1, c));  // typed key by key
    screen.endLine();
    line(screen, "  Next.");
    EXPECT_EQ(narrator.transcript(screen, false, echo),
              (echo ? " " + answer + "\n" : "") + "  Next.\n");
  }
}

TEST(TranscriptNarrator, TheReplyPromptWithoutItsMarkAndTheReplyAfterIt) {
  Screen screen;
  TranscriptNarrator narrator;
  auto reply = [&](const std::string& text) {
    // The reply editor: the prompt, the reply drawn over it, a blank for its mark.
    screen.endLine();
    screen.tabTo(3);
    screen.printText("-");
    int row = screen.cursorRow();
    if (row == Screen::kScrollRows) {
      screen.endLine();
      row = Screen::kScrollRows - 1;
    }
    std::string out = narrator.transcript(screen, true, true);
    screen.moveCursor(row, 3);
    screen.printText(text + " ");
    screen.endLine();
    line(screen, "  Why?");
    return out + narrator.transcript(screen, false, true);
  };
  line(screen, "  And what's on your mind today?");
  EXPECT_EQ(reply("the sea"), "  And what's on your mind today?\n\n  - the sea\n  Why?\n");
  EXPECT_EQ(reply(""), "\n  -\n  Why?\n");
  // Down at the bottom the prompt moves up a row before the reply is typed.
  for (int i = 0; i < 30; ++i) line(screen, "  filler");
  narrator.transcript(screen, false, true);
  EXPECT_EQ(screen.cursorRow(), Screen::kScrollRows);
  EXPECT_EQ(reply("  blanks kept"), "\n  -   blanks kept\n  Why?\n");
}

}  // namespace
}  // namespace ponder
