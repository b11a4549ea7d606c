// The real program in a pseudo-terminal, its screen read through a terminal
// emulator library, as a person at a terminal would see it.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "pty_session.h"

namespace {

using ponder::e2e::PtySession;
using ponder::e2e::readFile;

// Runs the program in a scratch folder. Each test starts it through args() and moves on only once
// waitFor has seen the expected text, so typed keys never race the prompts.
class TerminalEndToEnd : public ponder::e2e::ScratchTest {
 protected:
  std::filesystem::path listing = dir / "listing.prn";
  // The seed is fixed because the first test waits for one exact answer, "  Oh?".
  std::vector<std::string> args() {
    return {PONDER_BINARY, "--seed", "7", "--time-base", "1", "--printer", listing.string()};
  }
};

TEST_F(TerminalEndToEnd, ShortConversationFromGreetingToDateLine) {
  PtySession session(args());
  // An assertion that stops the test, since typing on without the prompt would only produce
  // misleading failures; the screen is printed to show what came instead.
  ASSERT_TRUE(session.waitFor("Do you want a printed listing of this interaction?  (Y/N) [N] ?"))
      << session.screenText();
  EXPECT_EQ(session.row(2), "   Hello!");
  session.type("y\r");
  ASSERT_TRUE(session.waitFor("And what's on your mind today?")) << session.screenText();
  session.type("nothing much\r");
  ASSERT_TRUE(session.waitFor("  Oh?")) << session.screenText();
  session.type("I am happy.\r");
  ASSERT_TRUE(session.waitFor("I am happy.")) << session.screenText();
  session.type("bye\r");
  ASSERT_TRUE(session.waitFor("Date  ")) << session.screenText();
  EXPECT_EQ(session.waitExit(), 0);
  EXPECT_TRUE(session.settingsRestored());
  // The last screen stays visible after the program has ended.
  EXPECT_NE(session.screenText().find("Date  "), std::string::npos);

  std::string bytes = readFile(listing);
  // The length 10 is explicit, and both sides are then cut to nine bytes, so the comparison ends
  // with the carriage return.
  EXPECT_EQ(bytes.substr(0, 9), std::string("\x18\x1b<\x1b@\x1bN\x09\r\n", 10).substr(0, 9));
  // The literal is split after \x1b because E is a hex digit and would otherwise be read as part
  // of the escape; the same goes for F below.
  EXPECT_NE(bytes.find("\x1b"
                       "E\r\n    And what's on your mind today?\r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("\x1b"
                       "F\r\n    nothing much\r\n"),
            std::string::npos);
  EXPECT_NE(bytes.find("\x1b"
                       "F\r\n    bye\r\n"),
            std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 5), "\x0c\x1b@\r\n");
}

TEST_F(TerminalEndToEnd, TheTraceHoldsEachTurnAsItEndsAndTheScreenStaysTheSame) {
  const std::filesystem::path trace = dir / "trace.jsonl";
  auto converse = [&](std::vector<std::string> command, bool traced) {
    std::filesystem::remove(listing);  // a listing file is added to, run after run
    PtySession session(command);
    EXPECT_TRUE(session.waitFor("(Y/N) [N] ?"));
    session.type("y\r");
    EXPECT_TRUE(session.waitFor("And what's on your mind today?"));
    session.type("nothing much\r");
    EXPECT_TRUE(session.waitFor("  Oh?")) << session.screenText();
    // The opening's record is in the file while the next reply is typed.
    if (traced) {
      EXPECT_TRUE(readFile(trace).starts_with("{\"record\":1,\"turn\":0,\"kind\":\"opening\""));
    }
    session.type("It was awful\r");
    EXPECT_TRUE(session.waitFor("It was awful")) << session.screenText();
    session.type("bye\r");
    EXPECT_TRUE(session.waitFor("Date  ")) << session.screenText();
    EXPECT_EQ(session.waitExit(), 0);
    // The date and time differ from run to run: compared up to the date line.
    const std::string screen = session.screenText();
    return std::make_pair(screen.substr(0, screen.find("Date  ")), readFile(listing));
  };
  const auto untraced = converse(args(), false);
  std::vector<std::string> command = args();
  command.insert(command.end(), {"--trace", trace.string()});
  const auto traced = converse(command, true);
  EXPECT_EQ(traced.first, untraced.first);
  const std::string& bytes = traced.second;
  // The listing ends with the date line, which may differ by a second.
  EXPECT_EQ(bytes.substr(0, bytes.rfind("Date")),
            untraced.second.substr(0, untraced.second.rfind("Date")));
  const std::string records = readFile(trace);
  EXPECT_NE(
      records.find("\n{\"record\":2,\"turn\":1,\"kind\":\"answer\",\"reply\":\"It was awful\""),
      std::string::npos)
      << records;
  EXPECT_NE(records.find("\n{\"record\":3,\"turn\":1,\"kind\":\"farewell\""), std::string::npos);
}

TEST_F(TerminalEndToEnd, SigtermInTheMiddleOfAReplyRestoresTheTerminal) {
  PtySession session(args());
  ASSERT_TRUE(session.waitFor("(Y/N) [N] ?"));
  session.type("yes\r");
  ASSERT_TRUE(session.waitFor("And what's on your mind today?"));
  session.type("half a rep");
  // No Enter was sent, so the reply is still open; waiting for its echo makes sure the signal
  // arrives in mid-reply.
  ASSERT_TRUE(session.waitFor("half a rep_"));
  kill(session.pid(), SIGTERM);
  // SIGTERM is 15, so the status is 143, as a shell reports it.
  EXPECT_EQ(session.waitExit(), 128 + SIGTERM);
  EXPECT_TRUE(session.settingsRestored());
  // Everything sent before the signal is in the listing.
  EXPECT_NE(readFile(listing).find("    And what's on your mind today?\r\n"), std::string::npos);
}

TEST_F(TerminalEndToEnd, RefusesATerminalThatIsTooSmall) {
  PtySession session(args(), 20, 60);
  EXPECT_EQ(session.waitExit(), 2);
  // The refusal must come before the listing is created.
  EXPECT_FALSE(std::filesystem::exists(listing));
}

}  // namespace
