/*
 * Pins down what one turn of the conversation leaves on the memory screen and, byte for byte, on
 * the memory printer. Tests build a Display, set its flags, call show, echo or the start and end
 * of the listing, and then read back rows, cursor, sleeps and printer bytes. The platform, the
 * handler and the calls share one DisplayState: its printerFlag turns the listing on, and the
 * handler clears it on a printer error. Screen and printer bytes accumulate within a Display, so
 * table cases each get their own.
 */
#include "console/display.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_fixture.h"

namespace ponder {
namespace {

// The diagnostic line is indented by 43 blanks in the listing but by 53 on the screen, so the two
// wrap at different tag lengths.
const std::string kDiagBlanks(43, ' ');
// The literal is split because E is a hex digit: written in one piece, the escape \x1b would take
// it in as part of its number. The same holds for the F below.
const std::string kEmphasisOn =
    "\x1b"
    "E";
const std::string kEmphasisOff =
    "\x1b"
    "F";

// A fresh screen with the cursor at the start of row 5, the listing on.
struct Display {
  RecordingPlatform platform;
  PacingState pacing;
  DisplayState display;
  // Holds a reference to the display above, so an error reported during a call clears the very
  // printerFlag that the test reads afterwards.
  RecordingHandler handler{display};

  Display() {
    pacing.timeBase = 1500;
    display.printerFlag = true;
    platform.screen().moveCursor(5, 1);
  }
  void show(std::string_view response, std::string_view family = "FEE",
            std::string_view tags = "FEX-") {
    showResponse(platform, handler, pacing, display, response, family, tags);
  }
  void echo(std::string_view reply) { echoReplyToListing(platform, handler, display, reply); }
  const std::string& bytes() { return platform.printerPort().bytes(); }
  std::string row(int r) { return platform.screen().rowTrimmed(r); }
};

// The diagnostic line belongs between reply and response, ahead of the code that turns emphasis
// on, so it prints unemphasised. On and Print give the same listing; they differ only on the
// screen.
TEST(Listing, BytesOfAWholeTurn) {
  const std::string reply = "I feel fine";
  const std::string replyLines = kEmphasisOff + "\r\n    I feel fine\r\n";
  const std::string responseLines = kEmphasisOn + "\r\n    Why do you feel that?\r\n";
  const std::string diagLine = kDiagBlanks + "FEE FEX-EGO-\r\n";
  struct Case {
    DiagMode diagMode;
    std::string bytes;
  } cases[] = {
      {DiagMode::Off, replyLines + responseLines},
      {DiagMode::On, replyLines + diagLine + responseLines},
      {DiagMode::Print, replyLines + diagLine + responseLines},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.diagMode));
    Display d;
    d.display.diagMode = c.diagMode;
    d.echo(reply);
    d.show("Why do you feel that?", "FEE", "FEX-EGO-");
    EXPECT_EQ(d.bytes(), c.bytes);
    EXPECT_TRUE(d.handler.numbers.empty());
  }
}

TEST(Display, ScreenLayoutByDiagnosticsAndPhase) {
  const std::string diagRow = std::string(53, ' ') + "FEE FEX-EGO-";
  struct Case {
    DiagMode diagMode;
    OutputPhase outputPhase;
    std::vector<std::string> rows;  // rows 5 onwards
  } cases[] = {
      {DiagMode::Off, OutputPhase::Conversation, {"  How so?", ""}},
      {DiagMode::On, OutputPhase::Conversation, {diagRow, "  How so?", ""}},
      {DiagMode::Print, OutputPhase::Conversation, {"  How so?", ""}},
      {DiagMode::On, OutputPhase::ClosingNotice, {"  How so?", ""}},  // the closing notice has no diagnostic line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.diagMode) << static_cast<int>(c.outputPhase));
    Display d;
    d.display.printerFlag = false;
    d.display.diagMode = c.diagMode;
    d.display.outputPhase = c.outputPhase;
    d.show("How so?", "FEE", "FEX-EGO-");
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(d.row(5 + static_cast<int>(i)), c.rows[i]) << i;
    // The last expected row is the empty one where the cursor comes to rest: two rows from row 5
    // end at row 6, three at row 7.
    EXPECT_EQ(d.platform.screen().cursorRow(), 5 + static_cast<int>(c.rows.size()) - 1);
    EXPECT_EQ(d.platform.screen().cursorColumn(), 1);
    EXPECT_EQ(d.bytes(), "");
  }
}

// Diagnostics are on so that the empty row seen during the sleep proves that the diagnostic line,
// too, waits for the pause. The single sleep shows that this line adds no pause of its own.
TEST(Display, PausesByLengthBeforeShowingAnything) {
  Display d;
  d.display.diagMode = DiagMode::On;
  d.show(std::string(40, 'w'));
  ASSERT_EQ(d.platform.sleeps.size(), 1u);
  EXPECT_EQ(d.platform.sleeps[0].steps, 150);  // 40 x 1500 / 400
  EXPECT_EQ(d.platform.sleeps[0].shown, "");
  EXPECT_EQ(d.platform.sleeps[0].row, 5);
}

// The lengths sit just past the edge of the 80-column screen: 53 blanks, "LON " and 24 tag
// characters make 81, and so do the two leading blanks and a response of 79.
TEST(Display, LongTextsFollowTheLineRules) {
  const std::string longTags = "BRI-LON-EXC-QUE-PAS-FUT-";  // 24 characters
  const std::string response79(79, 'r');
  Display d;
  d.display.diagMode = DiagMode::On;
  d.show(response79, "LON", longTags);
  // The tags would pass column 80 after "LON ", so they start the next row.
  EXPECT_EQ(d.row(5), std::string(53, ' ') + "LON");
  EXPECT_EQ(d.row(6), longTags);
  // A response of 79 characters no longer fits after column 3.
  EXPECT_EQ(d.row(7), "");
  EXPECT_EQ(d.row(8), response79);
  EXPECT_EQ(d.platform.screen().cursorRow(), 9);
  // In the listing the tags pass column 80 after column 47.
  const std::string tags40 = longTags + "PEJ-CON-NEG-EGO-";
  // The listing is on here, so the first response has already been printed; clearing leaves only
  // the bytes of the next call to compare.
  d.platform.printerPort().clearBytes();
  // 43 blanks and "LON " take 47 columns, and 40 more characters would reach 87, so the listing
  // breaks the line before the tags.
  d.show("Go on.", "LON", tags40);
  EXPECT_EQ(d.bytes(),
            kDiagBlanks + "LON \r\n" + tags40 + "\r\n" + kEmphasisOn + "\r\n    Go on.\r\n");
}

TEST(Listing, BytesOfSingleSequences) {
  const std::string reply76(76, 'q');
  struct Case {
    const char* name;
    std::function<void(Display&)> act;
    std::string bytes;
  } cases[] = {
      {"empty response", [](Display& d) { d.show(""); }, kEmphasisOn + "\r\n    \r\n"},
      {"empty response, closing phase",
       [](Display& d) {
         // In the closing phase the text follows the emphasis code directly, without the line end
         // that a conversation response has between them.
         d.display.outputPhase = OutputPhase::ClosingNotice;
         d.show("");
       },
       kEmphasisOn + "    \r\n"},
      {"closing phase, diagnostics on",
       [](Display& d) {
         d.display.diagMode = DiagMode::On;
         d.display.outputPhase = OutputPhase::ClosingNotice;
         d.show("Thank you.");
         d.show("03-07-2001  13:07:00");
       },
       kEmphasisOn + "    Thank you.\r\n" + kEmphasisOn + "    03-07-2001  13:07:00\r\n"},
      // Four blanks and 76 characters fill the line, which ends by itself;
      // the explicit line end then adds an empty line.
      {"reply of 76 characters", [&](Display& d) { d.echo(reply76); },
       kEmphasisOff + "\r\n    " + reply76 + "\r\n\r\n"},
      {"empty reply", [](Display& d) { d.echo(""); }, kEmphasisOff + "\r\n    \r\n"},
      {"start, listing off",
       [](Display& d) {
         d.display.printerFlag = false;
         // startListing is not given the display state, so its bytes go out even with printerFlag
         // off, unlike those of endListing below.
         startListing(d.platform, d.handler);
       },
       std::string("\x18\x1b<\x1b@\x1bN\x09\r\n")},
      {"end", [](Display& d) { endListing(d.platform, d.handler, d.display); },
       std::string("\x0c\x1b@\r\n")},
      {"end, listing off",
       [](Display& d) {
         d.display.printerFlag = false;
         endListing(d.platform, d.handler, d.display);
       },
       ""},
      {"reply, listing off",
       [](Display& d) {
         d.display.printerFlag = false;
         d.echo("hello");
       },
       ""},
      {"response, listing off, diagnostics P",
       [](Display& d) {
         d.display.printerFlag = false;
         // Print mode does not turn the listing on by itself: with printerFlag off, even the
         // diagnostic line stays out.
         d.display.diagMode = DiagMode::Print;
         d.show("Why?");
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Display d;
    c.act(d);
    EXPECT_EQ(d.bytes(), c.bytes);
  }
}

// The X's show how much gets overwritten: an empty response still writes its two leading blanks
// and a line end, but does not clear the rest of the row. With a length of zero there is no pause
// either.
TEST(Display, EmptyResponseLeavesTwoBlanksOnScreen) {
  Display d;
  d.platform.screen().printText("XXXX");
  d.platform.screen().moveCursor(5, 1);
  d.show("");
  EXPECT_EQ(d.row(5), "  XX");
  EXPECT_EQ(d.platform.screen().cursorRow(), 6);
  EXPECT_TRUE(d.platform.sleeps.empty());
}

// The handler clears printerFlag at the first error, yet the remaining lines of the same call are
// still sent, so the flag must not be consulted again between them. A conversation response is two
// lines, header and text, each reporting its own error; with diagnostics there is a third line in
// front. A closing text is one line and reports once.
TEST(Listing, AFailingLineGoesToTheHandlerAndTheNextIsTried) {
  struct Case {
    const char* name;
    int failures;  // writes that fail, from the first on
    std::function<void(Display&)> act;
    std::vector<int> handled;
    std::string bytes;
  } cases[] = {
      {"diagnostic line fails",
       1,
       [](Display& d) {
         d.display.diagMode = DiagMode::On;
         d.show("Why?");
       },
       {27},
       kEmphasisOn + "\r\n    Why?\r\n"},
      {"diagnostic and header lines fail",
       2,
       [](Display& d) {
         // The failures use up the diagnostic line and the header, so the text arrives without its
         // emphasis code.
         d.display.diagMode = DiagMode::Print;
         d.show("Why?");
       },
       {27, 27},
       "    Why?\r\n"},
      {"every line fails", -1, [](Display& d) { d.show("Why?"); }, {27, 27}, ""},
      {"closing line fails",
       -1,
       [](Display& d) {
         d.display.outputPhase = OutputPhase::ClosingNotice;
         d.show("Bye.");
       },
       {27},
       ""},
      {"reply header fails", 1, [](Display& d) { d.echo("so"); }, {27}, "    so\r\n"},
      {"start fails", 1, [](Display& d) { startListing(d.platform, d.handler); }, {27}, ""},
      {"end fails", 1, [](Display& d) { endListing(d.platform, d.handler, d.display); }, {27}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Display d;
    // Must be set before the act, since failures are counted from the next write on; -1 makes all
    // writes fail.
    d.platform.printerPort().failWith(kErrorOutOfPaper, c.failures);
    c.act(d);
    EXPECT_EQ(d.handler.numbers, c.handled);
    EXPECT_EQ(d.bytes(), c.bytes);
    EXPECT_FALSE(d.display.printerFlag);
  }
}

// Starting the listing sends no emphasis code; the opening question brings its own, the echo turns
// it off, and the next response turns it on again. Blank family and tags add no line, as diagMode
// is left at its default.
TEST(Listing, OpeningQuestionIsTheFirstEmphasisedText) {
  Display d;
  startListing(d.platform, d.handler);
  d.show("And what's on your mind today?", "", "");
  d.echo("Not much.");
  d.show("Oh?", "", "");
  endListing(d.platform, d.handler, d.display);
  EXPECT_EQ(d.bytes(), std::string("\x18\x1b<\x1b@\x1bN\x09\r\n") + kEmphasisOn +
                           "\r\n    And what's on your mind today?\r\n" + kEmphasisOff +
                           "\r\n    Not much.\r\n" + kEmphasisOn + "\r\n    Oh?\r\n" +
                           "\x0c\x1b@\r\n");
}

}  // namespace
}  // namespace ponder
