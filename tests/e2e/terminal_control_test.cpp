// The real program's hold on its terminal: keys as the terminal sends them,
// resizes, job control, signals and a terminal that stops reading.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "pty_session.h"

namespace {

using ponder::e2e::PtySession;
using ponder::e2e::readFile;

constexpr const char* kListingQuestion = "(Y/N) [N] ?";
constexpr const char* kOpening = "And what's on your mind today?";

void pause(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

class TerminalControl : public ponder::e2e::ScratchTest {
 protected:
  std::filesystem::path listing = dir / "listing.prn";
  std::vector<std::string> args(const std::string& seed = "7") {
    return {PONDER_BINARY, "--seed", seed, "--time-base", "1", "--printer", listing.string()};
  }

  // Answers the listing question with `answer` and waits for the reply prompt.
  static void toFirstReply(PtySession& session, const std::string& answer = "n") {
    ASSERT_TRUE(session.waitFor(kListingQuestion)) << session.screenText();
    session.type(answer + "\r");
    ASSERT_TRUE(session.waitFor(kOpening)) << session.screenText();
    ASSERT_TRUE(session.waitFor("  -")) << session.screenText();
  }

  // The screen row holding `text`, -1 when none does.
  static int rowWith(PtySession& session, const std::string& text) {
    for (int r = 0; r < 24; ++r)
      if (session.row(r).find(text) != std::string::npos) return r;
    return -1;
  }
};

TEST_F(TerminalControl, EscapeAloneActsAfterItsDelayAndTextFollows) {
  PtySession session(args(), 24, 80, [] { unsetenv("ESCDELAY"); });
  ASSERT_TRUE(session.waitFor(kListingQuestion));
  session.type("abc");
  ASSERT_TRUE(session.waitFor("? abc"));
  session.type("\x1b");
  // Nothing follows the Escape, so once its delay is over it empties the answer.
  ASSERT_TRUE(session.waitUntil([&] { return rowWith(session, "abc") < 0; }))
      << session.screenText();
  session.type("y\r");
  ASSERT_TRUE(session.waitFor(kOpening)) << session.screenText();
  EXPECT_EQ(readFile(listing).substr(0, 1), "\x18") << "the answer was \"y\"";
}

TEST_F(TerminalControl, KeySequenceSplitWithinEscdelayIsOneKey) {
  PtySession session(args(), 24, 80, [] { setenv("ESCDELAY", "20000", 1); });
  toFirstReply(session);
  session.type("ab");
  ASSERT_TRUE(session.waitFor("ab_"));
  // A slow link splits the Left arrow; within the delay it is still one key.
  session.type("\x1b");
  pause(0.3);
  session.type("[D");
  ASSERT_TRUE(session.waitFor("  a_")) << session.screenText();
  EXPECT_EQ(session.screenText().find("[D"), std::string::npos);
}

TEST_F(TerminalControl, BackspaceClearsItsCell) {
  PtySession session(args());
  ASSERT_TRUE(session.waitFor(kListingQuestion));
  session.type("yes\x7f");
  // The question's row ends with what is left of the answer, nothing after it.
  EXPECT_TRUE(session.waitUntil([&] {
    int row = rowWith(session, "(Y/N) [N] ?");
    return row >= 0 && session.row(row).ends_with("? ye");
  })) << session.screenText();
  session.type("\r");
  ASSERT_TRUE(session.waitFor(kOpening));
  session.type("abc");
  ASSERT_TRUE(session.waitFor("abc_"));
  session.type("\x7f");
  ASSERT_TRUE(session.waitFor("ab_"));
  EXPECT_EQ(session.row(rowWith(session, "ab_")), "  ab_") << "no mark or letter left behind";
}

TEST_F(TerminalControl, KeysTypedAtOnceAreDrawnTogetherCellByCell) {
  PtySession session(args());
  toFirstReply(session);
  session.type("a");
  ASSERT_TRUE(session.waitFor("  a_"));
  // A typed key: its letter, the mark after it and a step back.
  session.waitUntil([] { return false; }, 0.2);
  std::size_t before = session.output().size();
  session.type("b");
  ASSERT_TRUE(session.waitFor("  ab_"));
  session.waitUntil([] { return false; }, 0.2);
  EXPECT_LE(session.output().size() - before, 3u);
  // A pasted line costs about its own cells, not a drawing of the line per key.
  const std::string pasted = "and then it rained all afternoon";
  before = session.output().size();
  session.type(pasted);
  ASSERT_TRUE(session.waitFor("  ab" + pasted + "_")) << session.screenText();
  session.waitUntil([] { return false; }, 0.2);
  EXPECT_LE(session.output().size() - before, 2 * pasted.size());
}

TEST_F(TerminalControl, ResizeRedrawsAndTooSmallShowsANoticeThatTakesNoKeys) {
  PtySession session(args());
  toFirstReply(session);
  session.type("half");
  ASSERT_TRUE(session.waitFor("half_"));
  session.resize(30, 100);
  ASSERT_TRUE(session.waitFor("half_")) << session.screenText();
  EXPECT_GE(rowWith(session, kOpening), 0);
  // The notice: its two lines at the top, and again at each shrink.
  auto noticeShown = [&] {
    return session.waitUntil([&] {
      return session.row(0) == "ponder needs a terminal of at least 80 columns and 24 rows." &&
             session.row(1) == "Please make this window larger.";
    });
  };
  session.resize(20, 60);
  ASSERT_TRUE(noticeShown()) << session.screenText();
  // Keys typed while the notice stands are dropped, read or not yet read.
  session.type("xy");
  pause(0.3);
  session.type("z");
  session.resize(24, 80);
  ASSERT_TRUE(session.waitFor("half_")) << session.screenText();
  EXPECT_GE(rowWith(session, kOpening), 0);
  session.resize(23, 80);
  ASSERT_TRUE(noticeShown()) << session.screenText();
  session.resize(24, 80);
  ASSERT_TRUE(session.waitFor("half_")) << session.screenText();
  session.type("way\r");
  ASSERT_TRUE(session.waitFor("  halfway\n")) << session.screenText();
}

TEST_F(TerminalControl, OpeningExchangeAnswersByEachRandomBranch) {
  struct Case {
    const char* seed;
    const char* answer;
  } cases[] = {
      {"6", "  How is this affecting you?"},      // first draw in the middle third
      {"4", "  Yes?"},                            // second draw in the middle third
      {"1", "  How is this a concern for you?"},  // neither
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    PtySession session(args(c.seed));
    toFirstReply(session);
    session.type("hello\r");
    EXPECT_TRUE(session.waitFor(c.answer)) << session.screenText();
  }
}

TEST_F(TerminalControl, CursorStandsBelowTheLastTextAfterCloseDown) {
  PtySession session(args());
  toFirstReply(session);
  session.type("hello\rbye\r");
  ASSERT_TRUE(session.waitFor("Date  ")) << session.screenText();
  ASSERT_EQ(session.waitExit(), 0);
  int last = 0;
  for (int r = 0; r < 24; ++r)
    if (!session.row(r).empty()) last = r;
  auto cursor = session.cursor();
  EXPECT_EQ(cursor.row, std::min(last + 1, 23)) << session.screenText();
  EXPECT_EQ(cursor.col, 0);
}

TEST_F(TerminalControl, RefusesATerminalTypeItCannotDrawOnAndPointsToPlainLines) {
  // A glass teletype that knows no cursor addressing, compiled for the test.
  std::filesystem::path terminfo = dir / "terminfo";
  std::ofstream(dir / "glass.src") << "glass|a glass teletype,\n\tam, cols#80, lines#24, bel=^G, "
                                      "cr=\\r, cud1=\\n, ind=\\n,\n";
  std::string compile = "tic -o '" + terminfo.string() + "' '" + (dir / "glass.src").string() + "'";
  ASSERT_EQ(std::system(compile.c_str()), 0);
  struct Case {
    std::function<void()> environment;
    std::string message;
  } cases[] = {
      {[&] {
         setenv("TERMINFO", terminfo.c_str(), 1);
         setenv("TERM", "glass", 1);
       },
       "ponder: TERM=glass cannot move the cursor (cup) or clear the screen (clear); try --plain"},
      {[] { setenv("TERM", "no-such-terminal", 1); },
       "ponder: this terminal type is not known (TERM=no-such-terminal); try --plain"},
      {[] { unsetenv("TERM"); },
       "ponder: this terminal type is not known (TERM is not set); try --plain"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    PtySession session(args(), 24, 80, c.environment);
    EXPECT_EQ(session.waitExit(), 2);
    EXPECT_NE(session.output().find(c.message + "\r\n"), std::string::npos) << session.output();
    EXPECT_FALSE(std::filesystem::exists(listing));
  }
}

TEST_F(TerminalControl, LettersBeyondAsciiInAUtf8Locale) {
  PtySession session(args(), 24, 80, [] { setenv("LC_ALL", "C.UTF-8", 1); });
  toFirstReply(session, "y");
  // The euro sign and the emoji are not in code page 437: left out, the rest kept.
  session.type(
      "Gr\xc3\xbc\xc3\x9f"
      "e \xe2\x82\xac\xf0\x9f\x98\x80 caf\xc3\xa9");
  ASSERT_TRUE(
      session.waitFor("Gr\xc3\xbc\xc3\x9f"
                      "e  caf\xc3\xa9_"))
      << session.screenText();
  session.type("\rbye\r");
  ASSERT_EQ(session.waitExit(), 0);
  EXPECT_NE(readFile(listing).find("    Gr\x81\xe1"
                                   "e  caf\x82\r\n"),
            std::string::npos);
}

TEST_F(TerminalControl, TerminatingSignalsRestoreTheTerminalAndEndByTheSignal) {
  // SIGILL stands for the faults, whose handler restores the terminal at once.
  for (int number : {SIGUSR1, SIGHUP, SIGINT, SIGILL}) {
    SCOPED_TRACE(strsignal(number));
    PtySession session(args(), 24, 80, [] {
      rlimit noCore{0, 0};  // a fault's default action leaves no core file behind
      setrlimit(RLIMIT_CORE, &noCore);
    });
    toFirstReply(session);
    kill(session.pid(), number);
    EXPECT_EQ(session.waitExit(), 128 + number);
    EXPECT_TRUE(session.settingsRestored());
  }
}

TEST_F(TerminalControl, SigtermEndsTheProgramWhileTheTerminalReadsNothing) {
  PtySession session(args());
  toFirstReply(session);
  // Keys keep coming, the reply growing and shrinking by 70 letters so that
  // every read of them changes it, while nothing reads the screen, until the
  // terminal's buffers are full and no more keys fit.
  std::string keys;
  for (int i = 0; i < 4; ++i) keys += std::string(70, 'a') + std::string(70, '\x7f');
  auto end = ponder::e2e::Clock::now() + std::chrono::seconds(20);
  int idle = 0;
  while (idle < 50 && ponder::e2e::Clock::now() < end) {
    if (session.typeWhatFits(keys) == 0) {
      ++idle;
      pause(0.01);
    } else {
      idle = 0;
    }
  }
  kill(session.pid(), SIGTERM);
  EXPECT_EQ(session.waitExitWithoutReading(10), 128 + SIGTERM);
  EXPECT_TRUE(session.settingsRestored());
}

TEST_F(TerminalControl, FileSizeLimitOnTheListingIsAPrinterError) {
  PtySession session(args(), 24, 80, [] {
    rlimit limit{60, 60};
    setrlimit(RLIMIT_FSIZE, &limit);
  });
  toFirstReply(session, "y");
  session.type("a reply long enough to pass the limit of the listing file\r");
  ASSERT_TRUE(session.waitFor(" DOS is returning an error.")) << session.screenText();
  ASSERT_TRUE(session.waitFor("Would you like to return to DOS?   (Y or N)?"));
  session.type("n\r");
  ASSERT_TRUE(session.waitFor("Returning to your program run...")) << session.screenText();
  session.type("bye\r");
  EXPECT_EQ(session.waitExit(), 0);
  EXPECT_TRUE(session.settingsRestored());
}

TEST_F(TerminalControl, CursorIsShownWhileTheAnswerIsTyped) {
  PtySession session(args());
  ASSERT_TRUE(session.waitFor(kListingQuestion));
  session.type("ye");
  ASSERT_TRUE(session.waitFor("? ye")) << session.screenText();
  // xterm's cursor shown (cnorm) after the last time it was hidden, if ever.
  const std::string& out = session.output();
  std::size_t shown = out.rfind("\x1b[?25h"), hidden = out.rfind("\x1b[?25l");
  ASSERT_NE(shown, std::string::npos) << testing::PrintToString(out);
  EXPECT_TRUE(hidden == std::string::npos || hidden < shown);
}

// A shell of the test's own, which puts nothing back itself: it runs the
// program as a job in the foreground and, each time the program stops, says
// whether the terminal is cooked again, then continues it.
TEST_F(TerminalControl, CtrlZLeavesRawModeAndTheScreenBeforeEachStop) {
  std::vector<std::string> command = args();
  PtySession session(PtySession::Function{[&] {
    std::signal(SIGTTOU, SIG_IGN);  // the terminal is handed over from the background
    int go[2];
    if (::pipe(go) != 0) _exit(125);
    pid_t job = ::fork();
    if (job == 0) {
      ::setpgid(0, 0);
      char byte = 0;
      if (::read(go[0], &byte, 1) != 1) _exit(125);
      std::signal(SIGTTOU, SIG_DFL);
      ::setenv("TERM", "xterm", 1);
      std::vector<char*> argv;
      for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      _exit(127);
    }
    ::setpgid(job, job);
    ::tcsetpgrp(STDIN_FILENO, job);
    if (::write(go[1], "x", 1) != 1) _exit(125);
    int status = 0;
    while (::waitpid(job, &status, WUNTRACED) == job && WIFSTOPPED(status)) {
      ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
      termios now{};
      ::tcgetattr(STDIN_FILENO, &now);
      bool cooked = (now.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
      std::string said = std::string("\r\n[stopped ") + (cooked ? "cooked" : "raw") + "]\r\n";
      if (::write(STDOUT_FILENO, said.data(), said.size()) < 0) _exit(125);
      ::tcsetpgrp(STDIN_FILENO, job);
      ::kill(-job, SIGCONT);
    }
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 126);
  }});
  toFirstReply(session);
  session.type("half");
  ASSERT_TRUE(session.waitFor("half_"));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::size_t from = session.output().size();
    session.type("\x1a");  // Ctrl-Z
    std::size_t said = std::string::npos;
    ASSERT_TRUE(session.waitUntil([&] {
      said = session.output().find("[stopped ", from);
      return said != std::string::npos && session.output().find("]", said) != std::string::npos;
    })) << testing::PrintToString(session.output().substr(from));
    EXPECT_EQ(session.output().substr(said, 16), "[stopped cooked]");
    // Attributes off, cursor shown and keypad keys off (xterm's sgr0, cnorm
    // and rmkx), before the stop.
    std::string before = session.output().substr(from, said - from);
    EXPECT_NE(before.find("\x1b(B\x1b[m\x1b[?12l\x1b[?25h\x1b[?1l\x1b>"), std::string::npos)
        << testing::PrintToString(before);
    // Continued, it clears the screen, the shell's words with it, and draws
    // it all again.
    ASSERT_TRUE(session.waitUntil([&] {
      std::string shown = session.screenText();
      return shown.find("[stopped") == std::string::npos &&
             shown.find("half_") != std::string::npos;
    })) << session.screenText();
    ASSERT_TRUE(session.waitUntil([&] { return session.rawMode(); }));
  }
  session.type("way\rbye\r");
  EXPECT_EQ(session.waitExit(), 0);
}

TEST_F(TerminalControl, KeysTypedAheadOfAResizeAreKept) {
  PtySession session(args());
  toFirstReply(session);
  session.type("half");
  ASSERT_TRUE(session.waitFor("half_"));
  // Stopped, the program reads nothing: the keys wait in the terminal while
  // the window changes size.
  ASSERT_EQ(kill(session.pid(), SIGSTOP), 0);
  session.type("way");
  session.resize(30, 100);
  ASSERT_EQ(kill(session.pid(), SIGCONT), 0);
  EXPECT_TRUE(session.waitFor("halfway_")) << session.screenText();
}

// A busy loop would spend the whole second on the processor.
TEST_F(TerminalControl, WaitsSleepAgainAfterAResize) {
  if (!std::filesystem::exists("/proc/self/stat")) GTEST_SKIP() << "no /proc to read CPU time";
  PtySession session(args());
  toFirstReply(session);
  session.type("half");
  ASSERT_TRUE(session.waitFor("half_"));
  session.resize(30, 100);
  ASSERT_TRUE(session.waitFor("half_")) << session.screenText();
  auto cpuTicks = [&] {
    std::ifstream stat("/proc/" + std::to_string(session.pid()) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14) user = std::atol(field.c_str());
      if (i == 15) system = std::atol(field.c_str());
    }
    return user + system;
  };
  long before = cpuTicks();
  session.waitUntil([] { return false; }, 1.0);
  EXPECT_LT(cpuTicks() - before, sysconf(_SC_CLK_TCK) / 5);
}

// A terminal type whose PageUp is no common sequence, and whose Delete
// sends what Backspace sends elsewhere, compiled for the test.
TEST_F(TerminalControl, KeysAsTheTerminalsOwnEntrySaysThem) {
  std::filesystem::path terminfo = dir / "terminfo";
  std::ofstream(dir / "keys.src") << "ponder-keys|xterm with keys of its own,\n"
                                     "\tkpp=\\Ezq, kdch1=\\177, use=xterm,\n";
  std::string compile = "tic -o '" + terminfo.string() + "' '" + (dir / "keys.src").string() + "'";
  ASSERT_EQ(std::system(compile.c_str()), 0);
  PtySession session(args(), 24, 80, [&] {
    setenv("TERMINFO", terminfo.c_str(), 1);
    setenv("TERM", "ponder-keys", 1);
  });
  toFirstReply(session);
  session.type("ab");
  ASSERT_TRUE(session.waitFor("  ab_"));
  // PageUp is one key, which types nothing; Backspace stays Backspace.
  session.type("\x1bzqc");
  ASSERT_TRUE(session.waitFor("  abc_")) << session.screenText();
  session.type("\x7f");
  EXPECT_TRUE(session.waitFor("  ab_")) << session.screenText();
}

TEST_F(TerminalControl, LettersBeyondAsciiInAnEightBitLocale) {
  std::filesystem::path locales = dir / "locales";
  std::filesystem::create_directory(locales);
  std::string make = "localedef -i en_US -f ISO-8859-1 '" +
                     (locales / "en_US.ISO-8859-1").string() + "' >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0 || !std::filesystem::exists(locales / "en_US.ISO-8859-1"))
    GTEST_SKIP() << "localedef cannot make an ISO-8859-1 locale here";
  PtySession session(args(), 24, 80, [&] {
    setenv("LOCPATH", locales.c_str(), 1);
    setenv("LC_ALL", "en_US.ISO-8859-1", 1);
  });
  toFirstReply(session, "y");
  session.type(
      "Gr\xfc\xdf"
      "e caf\xe9\rbye\r");
  ASSERT_EQ(session.waitExit(), 0);
  EXPECT_NE(readFile(listing).find("    Gr\x81\xe1"
                                   "e caf\x82\r\n"),
            std::string::npos)
      << testing::PrintToString(readFile(listing));
}

// The program under an interactive shell with job control, started straight
// from the shell, by make, and by a shell that make runs.
class JobControl : public TerminalControl {
 protected:
  static constexpr const char* kPrompt = "shell-ready>";

  // The program under the shell is found, and seen stopped, through /proc.
  void SetUp() override {
    TerminalControl::SetUp();
    if (!std::filesystem::exists("/proc/self/stat"))
      GTEST_SKIP() << "no /proc to find the program under the shell";
  }

  PtySession shell() {
    return PtySession({"/bin/bash", "--norc", "--noprofile", "--noediting", "-i"}, 24, 80, [] {
      setenv("PS1", "shell-ready> ", 1);
      unsetenv("MAKEFLAGS");
      unsetenv("MAKELEVEL");
    });
  }

  // A makefile with a target running the program itself and one through a shell.
  std::string makefile() {
    std::filesystem::path path = dir / "Makefile";
    std::ofstream out(path);
    std::string command =
        std::string(PONDER_BINARY) + " --seed 7 --time-base 1 --printer " + listing.string();
    out << "direct:\n\t" << command << "\nshell:\n\ttrue && " << command << "\n";
    return path.string();
  }

  // The process called `name` below `root`, -1 while there is none.
  static pid_t descendant(pid_t root, const std::string& name) {
    std::map<pid_t, pid_t> parent;
    std::map<pid_t, std::string> command;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      std::ifstream stat(entry.path() / "stat");
      std::string line;
      if (!std::getline(stat, line)) continue;
      std::size_t open = line.find('('), close = line.rfind(')');
      if (open == std::string::npos || close == std::string::npos) continue;
      pid_t pid = std::atoi(line.c_str());
      command[pid] = line.substr(open + 1, close - open - 1);
      parent[pid] = std::atoi(line.c_str() + close + 4);
    }
    for (const auto& [pid, name_] : command) {
      if (name_ != name) continue;
      for (pid_t p = parent[pid]; p > 1; p = parent[p])
        if (p == root) return pid;
    }
    return -1;
  }

  // The process is stopped (by a signal or job control).
  static bool stopped(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
  }

  void suspendAndResume(const std::string& start, bool fromOutside) {
    PtySession session = shell();
    ASSERT_TRUE(session.waitFor(kPrompt)) << session.screenText();
    session.type(start + "\r");
    toFirstReply(session);
    session.type("half");
    ASSERT_TRUE(session.waitFor("half_")) << session.screenText();
    pid_t program = descendant(session.pid(), "ponder");
    ASSERT_GT(program, 0);
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      session.blank();
      if (fromOutside) {
        kill(program, SIGSTOP);
      } else {
        session.type("\x1a");  // Ctrl-Z
      }
      ASSERT_TRUE(session.waitFor(kPrompt)) << session.screenText();
      if (!fromOutside) {
        EXPECT_FALSE(session.rawMode()) << "the shell has a cooked terminal";
      }
      // A shell under make may show its prompt before the program has put
      // its terminal back and stopped; a person types fg after that. (Not
      // asserted: whether it stops or goes on, fg must bring it back.)
      // A loaded machine may take a while to get there.
      session.waitUntil([&] { return stopped(program); }, 10);
      session.blank();
      session.type("fg\r");
      // The whole screen comes back, the half-typed reply with it, in raw mode.
      ASSERT_TRUE(session.waitFor("half_", 20)) << session.screenText();
      ASSERT_TRUE(session.waitFor(kOpening)) << session.screenText();
      ASSERT_TRUE(session.waitUntil([&] { return session.rawMode(); }));
    }
    session.type("way\r");
    ASSERT_TRUE(session.waitFor("  halfway\n")) << session.screenText();
    session.type("bye\r");
    ASSERT_TRUE(session.waitFor(kPrompt, 20)) << session.screenText();
    session.type("exit\r");
    EXPECT_EQ(session.waitExit(), 0);
    if (descendant(session.pid(), "ponder") > 0) kill(program, SIGKILL);
  }
};

TEST_F(JobControl, CtrlZAndFgFromAShell) {
  suspendAndResume(
      std::string(PONDER_BINARY) + " --seed 7 --time-base 1 --printer " + listing.string(), false);
}

TEST_F(JobControl, CtrlZAndFgUnderMake) {
  suspendAndResume("make -s -f " + makefile() + " direct", false);
}

TEST_F(JobControl, CtrlZAndFgUnderAShellInsideMake) {
  suspendAndResume("make -s -f " + makefile() + " shell", false);
}

TEST_F(JobControl, OutsideStopAndFgGoBackToRawMode) {
  suspendAndResume(
      std::string(PONDER_BINARY) + " --seed 7 --time-base 1 --printer " + listing.string(), true);
}

}  // namespace
