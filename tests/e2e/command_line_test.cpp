// The command line of the real program.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Runs the built program through a shell and checks exit statuses and exact texts, with no
// terminal involved. Most cases go through runPonder, which hands back the exit status together
// with both output streams merged. The test of output that cannot be written calls the shell
// itself, since it must redirect the two streams separately. The statuses tell outcomes apart: 0
// for a finished run, 1 for output that fails or input that ends early, 2 for a bad option or a
// trace file that cannot be opened.
struct Result {
  int status;
  std::string out;
};

// Runs the program with `args`, no terminal and `input` for its replies;
// standard error joins standard output.
Result runPonder(const std::string& args, const std::string& input = "") {
  // The shell parses the whole line, so '' in `args` arrives as an empty argument. `input` is a
  // printf format inside single quotes: backslash escapes are expanded there, and a quote or a
  // percent sign in it would change the command. The final 2>&1 applies to the program, not to
  // printf.
  std::string command = (input.empty() ? "" : "printf '" + input + "' | ") +
                        std::string(PONDER_BINARY) + " " + args +
                        (input.empty() ? " </dev/null" : "") + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  int status = pclose(pipe);
  // A pipeline's status is that of its last command, here the program, so printf's own result is
  // not seen. -1 marks an end that was not a normal exit.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(CommandLine, HelpAndVersionInLongAndShortForm) {
  // "--he" checks that a long option may be shortened while it stays unambiguous.
  for (const char* args : {"--help", "-h", "--he"}) {
    Result help = runPonder(args);
    EXPECT_EQ(help.status, 0) << args;
    for (const char* option : {"--plain", "--printer DEST", "--seed N", "--time-base N",
                               "--trace FILE", "-V, --version"})
      EXPECT_NE(help.out.find(option), std::string::npos) << args << ": " << option;
    EXPECT_TRUE(help.out.ends_with("\n\nReport bugs to: " PONDER_BUG_ADDRESS "\n")) << help.out;
  }
  for (const char* args : {"--version", "-V"}) {
    Result version = runPonder(args);
    EXPECT_EQ(version.status, 0) << args;
    EXPECT_EQ(version.out,
              "ponder " PONDER_VERSION "\n" PONDER_COPYRIGHT
              "\nLicense: MIT (the Expat licence) <https://opensource.org/license/mit>.\n"
              "This is free software: you are free to change and redistribute it.\n"
              "There is NO WARRANTY, to the extent permitted by law.\n")
        << args;
  }
}

// Help and version that cannot be written are a failure, said on standard
// error, as coreutils' programs say it: into a full disk, or with standard
// output closed.
TEST(CommandLine, HelpAndVersionThatCannotBeWrittenFail) {
  struct Case {
    const char* redirection;
    const char* said;
  } cases[] = {
      {">/dev/full", "No space left on device"},
      {">&-", "Bad file descriptor"},
  };
  // One file serves all the runs: the shell's 2> truncates it each time, so a case reads only its
  // own message.
  const std::string errors = testing::TempDir() + "command_line_errors";
  for (const char* option : {"--help", "--version"}) {
    for (const Case& c : cases) {
      const std::string command =
          std::string(PONDER_BINARY) + " " + option + " " + c.redirection + " 2>" + errors;
      SCOPED_TRACE(command);
      int status = std::system(command.c_str());
      // The exit status has meaning only after a normal exit, so this has to stop the test.
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 1);
      std::ifstream in(errors);
      // The extra parentheses keep this from being parsed as a function declaration.
      std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_EQ(said, std::string("ponder: cannot write to the output: ") + c.said + "\n");
    }
  }
}

TEST(CommandLine, BadOptionsGiveOneLineAndAPointerToTheHelp) {
  struct Case {
    const char* args;
    const char* message;
  } cases[] = {
      {"--bogus", "ponder: unrecognized option '--bogus'"},
      {"-x", "ponder: invalid option -- 'x'"},
      {"extra", "ponder: unexpected argument 'extra'"},
      {"--seed", "ponder: option '--seed' requires an argument"},
      {"--seed -1", "ponder: --seed takes a whole number from 0 to 4294967295, not '-1'"},
      {"--seed 4294967296", "ponder: --seed takes a whole number"},
      {"--seed 12x", "ponder: --seed takes a whole number"},
      {"--time-base 0", "ponder: --time-base takes a number of at least 1, not '0'"},
      {"--time-base 0.5", "ponder: --time-base takes a number"},
      {"--time-base abc", "ponder: --time-base takes a number"},
      {"--printer ''", "ponder: --printer needs a path or |COMMAND"},
      {"--trace ''", "ponder: --trace needs a file"},
      {"--help=yes", "ponder: option '--help' doesn't allow an argument"},
      {"-- --help", "ponder: unexpected argument '--help'"},
  };
  for (const auto& c : cases) {
    Result r = runPonder(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    // Without a newline, `first` is the whole output and the remainder compared below is empty, so
    // the case fails.
    std::string first = r.out.substr(0, r.out.find('\n'));
    // Searching backwards from 0 can match only at the start, so a message in the table may be
    // just the beginning of the line. 4294967296 is one past the largest seed, 4294967295.
    EXPECT_EQ(first.rfind(c.message, 0), 0u) << c.args << ": " << r.out;
    EXPECT_EQ(r.out.substr(first.size()), "\nTry 'ponder --help' for more information.\n")
        << c.args;
  }
}

TEST(CommandLine, GoodOptionsAreTakenAndWithoutATerminalTheConversationIsInLines) {
  // The input is empty, so the conversation ends at its first question.
  for (const char* args : {"--seed 4294967295 --time-base=1 --printer /dev/null",
                           "--se=1 --time 1 --printer=/dev/null --plain --", "--plain -- "}) {
    Result r = runPonder(args);
    // 1 shows that the options were accepted, since a bad one gives 2; a conversation that reaches
    // its farewell gives 0.
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.out.rfind("   Hello!\n", 0), 0u) << args << ": " << r.out;
    EXPECT_NE(r.out.find("\nponder: the input has ended\n"), std::string::npos) << r.out;
  }
}

// Gives an empty string for a file that cannot be opened, so a missing trace fails at the check of
// its first record.
std::string readFile(const std::string& path) {
  std::string text;
  if (FILE* file = std::fopen(path.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    std::fclose(file);
  }
  return text;
}

// The doubled backslashes leave a literal \n for printf in runPonder to turn into line ends. Six
// replies give five records: the opening "n" answers the listing question and has none.
constexpr const char* kReplies = "n\\nhello\\nIt was awful\\ndiags on\\nyou are a machine\\nbye\\n";
// The fixed seed lets two runs be compared byte for byte.
constexpr const char* kQuick = "--plain --seed 5 --time-base 1 --printer /dev/null";

TEST(CommandLine, TraceWritesARecordForEachReplyAndChangesNothingShown) {
  const std::string path = testing::TempDir() + "ponder-trace.jsonl";
  Result untraced = runPonder(kQuick, kReplies);
  Result traced = runPonder(std::string(kQuick) + " --trace " + path, kReplies);
  EXPECT_EQ(traced.status, 0);
  EXPECT_EQ(traced.out, untraced.out);
  const std::string trace = readFile(path);
  const char* kinds[] = {"opening", "answer", "command", "screen", "farewell"};
  // Offset where the next record starts; each pass moves it just past that record's line end.
  std::size_t at = 0;
  for (int record = 1; record <= 5; ++record) {
    const std::string start = "{\"record\":" + std::to_string(record) + ",";
    ASSERT_EQ(trace.compare(at, start.size(), start), 0) << trace;
    EXPECT_NE(trace.find(std::string("\"kind\":\"") + kinds[record - 1] + "\"", at),
              std::string::npos);
    // If no line end is found, npos + 2 wraps round to 1, which the next check looks for. A real
    // match gives at least 2, so the two cannot be confused.
    at = trace.find("}\n", at) + 2;
    ASSERT_NE(at, std::string::npos + 2);
  }
  // Nothing may follow the fifth record, not even part of another.
  EXPECT_EQ(at, trace.size());
  std::remove(path.c_str());
}

TEST(CommandLine, ATraceThatCannotBeWrittenIsSaid) {
  // Not to be opened: one line before anything else, as for a bad option.
  Result missing = runPonder(std::string(kQuick) + " --trace /nonexistent-folder/trace.jsonl");
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.out,
            "ponder: cannot write the trace to '/nonexistent-folder/trace.jsonl': No such file "
            "or directory\n");
  // Opened but full: the conversation goes on to its end, and says so there.
  Result full = runPonder(std::string(kQuick) + " --trace /dev/full", kReplies);
  // Losing the trace does not change the exit status of a conversation that finishes.
  EXPECT_EQ(full.status, 0);
  EXPECT_NE(full.out.find("Well, goodbye to you."), std::string::npos) << full.out;
  EXPECT_TRUE(full.out.ends_with(
      "ponder: the trace stopped after 0 records: /dev/full: No space left on device\n"))
      << full.out;
}

}  // namespace
