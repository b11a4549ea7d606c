// The command line of the real program.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace {

// The tests pass option strings to runPonder, which runs the program through the shell with an
// empty input and collects its status and output. Help and version must end with 0; bad options,
// and good ones given without a terminal, both end with 2, so the text printed is what tells those
// two apart.
struct Result {
  int status;
  std::string out;
};

// Runs the program with `args` and no terminal; standard error joins standard output.
Result runPonder(const std::string& args) {
  std::string command = std::string(PONDER_BINARY) + " " + args + " </dev/null 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(Options, HelpAndVersion) {
  Result help = runPonder("--help");
  EXPECT_EQ(help.status, 0);
  for (const char* option : {"--printer DEST", "--seed N", "--time-base N", "--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  Result version = runPonder("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("ponder ", 0), 0u);
}

TEST(Options, BadOptionsExitWithStatusTwoAndTheUsage) {
  for (const char* args :
       {"--bogus", "extra", "--seed", "--seed -1", "--seed 4294967296", "--seed 12x",
        "--time-base 0", "--time-base 0.5", "--time-base abc", "--printer ''", "--help=yes"}) {
    Result r = runPonder(args);
    EXPECT_EQ(r.status, 2) << args;
    // rfind from position 0 can match only at the very start, so nothing may be printed before the
    // message.
    EXPECT_EQ(r.out.rfind("ponder: ", 0), 0u) << args << ": " << r.out;
    EXPECT_NE(r.out.find("usage: ponder"), std::string::npos) << args;
  }
}

TEST(Options, GoodOptionsStillNeedATerminal) {
  Result r = runPonder("--seed 4294967295 --time-base=1 --printer /dev/null");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("must be a terminal"), std::string::npos) << r.out;
  // The first newline must also be the last character. Empty output would pass here, since npos
  // equals 0 - 1 in size_t, but the check before this one rules it out.
  EXPECT_EQ(r.out.find('\n'), r.out.size() - 1);  // one line
}

}  // namespace
