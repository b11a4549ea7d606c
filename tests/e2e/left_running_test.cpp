// A program that a test started does not outlive the test: ctest ends a test
// that runs past its time-out, and what the test started must end with it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "support/pty.h"

namespace ponder {
namespace {

// Whether `pid` has ended: it is gone, or a zombie left to whoever reaps it.
[[maybe_unused]] bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

TEST(LeftRunning, AProgramOnTheTerminalEndsWithTheTestThatStartedIt) {
#if !PONDER_HAVE_PARENT_DEATH_SIGNAL
  GTEST_SKIP() << "the system cannot end a child with its parent";
#else
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  // Stands in for a test that ctest kills; the program it starts is deaf to
  // the hang-up its terminal gives when the test's end closes it, as a
  // program that spins is to every signal it only flags.
  pid_t standIn = fork();
  ASSERT_GE(standIn, 0);
  if (standIn == 0) {
    close(report[0]);
    test::Pty terminal;
    terminal.startFunction([&] {
      signal(SIGHUP, SIG_IGN);
      pid_t self = getpid();
      if (write(report[1], &self, sizeof self) != sizeof self) _exit(1);
      for (;;) pause();
    });
    for (;;) pause();
  }
  close(report[1]);
  pid_t program = 0;
  bool reported = read(report[0], &program, sizeof program) == sizeof program;
  close(report[0]);
  kill(standIn, SIGKILL);
  waitpid(standIn, nullptr, 0);
  ASSERT_TRUE(reported);
  bool gone = false;
  for (int i = 0; i < 500 && !(gone = ended(program)); ++i) usleep(10000);
  if (!gone) kill(program, SIGKILL);
  EXPECT_TRUE(gone) << "the program outlived the test that started it";
#endif
}

}  // namespace
}  // namespace ponder
