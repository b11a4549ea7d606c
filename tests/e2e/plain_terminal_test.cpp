// The conversation in lines on a terminal that cannot draw (TERM=dumb, as an
// editor's shell buffer sets it): the terminal's own line editing, no escape
// byte, and the terminal left as it was found.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "pty_session.h"

namespace {

using ponder::e2e::PtySession;
using ponder::e2e::readFile;

class PlainTerminal : public ponder::e2e::ScratchTest {};

TEST_F(PlainTerminal, TheTerminalEditsTheLineAndCtrlCEndsWithItsSettingsUnchanged) {
  std::string listing = (dir / "listing.prn").string();
  PtySession session({PONDER_BINARY, "--seed", "7", "--time-base", "1", "--printer", listing}, 24,
                     80, [] { setenv("TERM", "dumb", 1); });
  // Each prompt is written up to where the answer is typed.
  auto waitForPrompt = [&](const std::string& prompt) {
    return session.waitUntil([&] {
      const std::string& out = session.output();
      return out.size() >= prompt.size() &&
             out.compare(out.size() - prompt.size(), prompt.size(), prompt) == 0;
    });
  };
  ASSERT_TRUE(waitForPrompt("(Y/N) [N] ? ")) << session.output();
  session.type("y\r");
  ASSERT_TRUE(waitForPrompt("on your mind today?\r\n\r\n  - ")) << session.output();
  // Ctrl-U kills the line, Ctrl-W erases a word, DEL erases a character:
  // the terminal's own keys, since the program reads whole lines.
  session.type(
      "never mind\x15I keep thinking about the hills\x17seX\x7f"
      "a\r");
  ASSERT_TRUE(session.waitUntil([&] {
    return readFile(dir / "listing.prn").find("    I keep thinking about the sea\r\n") !=
           std::string::npos;
  })) << readFile(dir / "listing.prn");
  // The answer, and the prompt for the next reply.
  auto prompts = [&] {
    std::size_t count = 0;
    for (std::size_t at = session.output().find("\n  - "); at != std::string::npos;
         at = session.output().find("\n  - ", at + 1))
      ++count;
    return count;
  };
  ASSERT_TRUE(session.waitUntil([&] { return prompts() == 2; })) << session.output();
  // The reply is echoed by the terminal once, not written again.
  std::string out = session.output();
  EXPECT_EQ(out.find("I keep thinking about the sea"), out.rfind("I keep thinking about the sea"));
  session.type("\x03");
  EXPECT_EQ(session.waitExit(), 128 + SIGINT);
  EXPECT_TRUE(session.settingsRestored());
  EXPECT_EQ(session.output().find('\x1b'), std::string::npos) << session.output();
  EXPECT_EQ(session.output().rfind("   Hello!\r\n\r\n   Do you want", 0), 0u) << session.output();
}

// An editor's shell buffer turns the terminal's echo off and shows what is
// typed itself: the reply must not come back a second time.
TEST_F(PlainTerminal, WithTheTerminalsEchoOffTheReplyIsNotWritten) {
  PtySession session({PONDER_BINARY, "--seed", "7", "--time-base", "1"}, 24, 80, [] {
    setenv("TERM", "dumb", 1);
    termios settings{};
    tcgetattr(STDIN_FILENO, &settings);
    settings.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSANOW, &settings);
  });
  ASSERT_TRUE(session.waitUntil([&] {
    return session.output().find("(Y/N) [N] ? ") != std::string::npos;
  })) << session.output();
  session.type("n\r");
  ASSERT_TRUE(session.waitUntil([&] {
    return session.output().find("today?\r\n\r\n  - ") != std::string::npos;
  })) << session.output();
  session.type("I keep thinking about the sea\r");
  ASSERT_TRUE(session.waitUntil([&] {
    return session.output().find("How is this a concern") != std::string::npos;
  })) << session.output();
  EXPECT_EQ(session.output().find("thinking about the sea"), std::string::npos) << session.output();
  EXPECT_EQ(session.output().find("? n"), std::string::npos) << session.output();
  session.type("\x03");
  EXPECT_EQ(session.waitExit(), 128 + SIGINT);
}

// Started from a terminal in raw mode that drops carriage returns, the
// program puts the terminal's line mode in force, so that Enter ends a line,
// and leaves the terminal raw again at the end.
TEST_F(PlainTerminal, FromARawTerminalEnterStillEndsTheLine) {
  PtySession session({PONDER_BINARY, "--seed", "7", "--time-base", "1"}, 24, 80, [] {
    setenv("TERM", "dumb", 1);
    termios settings{};
    tcgetattr(STDIN_FILENO, &settings);
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    settings.c_iflag |= IGNCR;
    tcsetattr(STDIN_FILENO, TCSANOW, &settings);
  });
  auto shows = [&](const char* text) {
    return session.waitUntil([&] { return session.output().find(text) != std::string::npos; });
  };
  ASSERT_TRUE(shows("(Y/N) [N] ? ")) << session.output();
  session.type("n\r");
  ASSERT_TRUE(shows("today?\r\n\r\n  - ")) << session.output();
  session.type("nothing much\r");
  ASSERT_TRUE(shows("Oh?")) << session.output();
  session.type("bye\r");
  EXPECT_EQ(session.waitExit(), 0) << session.output();
  termios after = session.settings();
  EXPECT_EQ(after.c_lflag & (ICANON | ECHO), 0u);
  EXPECT_NE(after.c_iflag & IGNCR, 0u);
}

}  // namespace
