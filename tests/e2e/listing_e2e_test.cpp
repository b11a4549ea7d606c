// The listing destination of the real program: spoolers that fail or are
// interrupted, a printer that stalls, and what ponder says about the listing
// once the terminal is restored.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/full_fifo.h"
#include "pty_session.h"

namespace {

using ponder::e2e::PtySession;
using ponder::e2e::readFile;

class ListingEndToEnd : public ponder::e2e::ScratchTest {
 protected:
  std::filesystem::path errors = dir / "stderr";
  // The folder first on the program's PATH, where a test may put a reader.
  std::filesystem::path bin = dir / "bin";

  // The ponder-listing beside the program under test, as the exit line names
  // it when the one on PATH is another version or there is none.
  static std::string readerBeside() {
    return (std::filesystem::canonical(PONDER_BINARY).parent_path() / "ponder-listing").string();
  }

  // What ponder says at the end of a run whose listing is in `listing`: the
  // command that reads it stands alone on the next line.
  static std::string listingIsIn(const std::string& listing, const std::string& command) {
    return "ponder: the listing is in " + listing + "; read it with:\n    " + command + "\n";
  }

  // A ponder-listing on PATH that is another program: it says it is this
  // version, slowly, and leaves a mark when it is run.
  void otherReaderOnPath() {
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "ponder-listing")
        << "#!/bin/sh\ntouch " << (dir / "reader-ran").string()
        << "\nfor c in p o n d e r; do printf $c; sleep 0.9; done\necho '-listing " PONDER_VERSION
           "'\n";
    std::filesystem::permissions(bin / "ponder-listing", std::filesystem::perms::owner_all);
  }

  // The program in `dir`, its standard error kept in a file to be read exactly.
  std::unique_ptr<PtySession> start(const std::vector<std::string>& options,
                                    const std::filesystem::path& from = {}) {
    std::vector<std::string> args = {PONDER_BINARY, "--seed", "7", "--time-base", "1"};
    args.insert(args.end(), options.begin(), options.end());
    std::string workdir = from.empty() ? dir.string() : from.string(), err = errors.string();
    std::string path = bin.string() + ":/usr/bin:/bin";
    return std::make_unique<PtySession>(args, 24, 80, [workdir, err, path] {
      if (chdir(workdir.c_str()) != 0) _exit(126);
      setenv("PATH", path.c_str(), 1);
      int fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(fd, STDERR_FILENO);
    });
  }

  // Answers the listing question; one reply (the first is never a farewell),
  // goodbye; the exit status.
  static int shortConversation(PtySession& session, const char* listing = "y") {
    if (!session.waitFor("(Y/N) [N] ?")) return -1;
    session.type(listing + std::string("\r"));
    if (!session.waitFor("And what's on your mind today?")) return -1;
    return finish(session);
  }
  static int finish(PtySession& session) {
    // Time for a spooler that ends at once to have ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    session.type("nothing much\r");
    if (!session.waitFor("  Oh?")) return -1;
    session.type("bye\r");
    return session.waitExit(20);
  }
};

TEST_F(ListingEndToEnd, AfterTheTerminalIsRestoredItSaysWhereTheListingWentOrWhatFailed) {
  struct Case {
    std::vector<std::string> options;
    std::string said;
  } cases[] = {
      {{}, listingIsIn("ponder-listing.prn", readerBeside() + " ponder-listing.prn")},
      {{"--printer", "|cat > spooled"},
       "ponder: the listing went to the command 'cat > spooled'\n"},
      {{"--printer", "|true"}, "ponder: the listing stopped: 'true' exited with status 0\n"},
      {{"--printer", "|exit 1"}, "ponder: the listing stopped: 'exit 1' exited with status 1\n"},
      // Its input closed, it goes on (long enough to be seen running, not
      // so long that it is left running).
      {{"--printer", "|exec 0<&-; sleep 3"},
       "ponder: the listing stopped: 'exec 0<&-; sleep 3' stopped reading\n"},
      // A spooler's own output on either stream never reaches the conversation.
      {{"--printer", "|echo noise; echo noise >&2; cat >/dev/null"},
       "ponder: the listing went to the command 'echo noise; echo noise >&2; cat >/dev/null'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? "default" : c.options[1]);
    auto session = start(c.options);
    EXPECT_EQ(shortConversation(*session), 0) << session->screenText();
    EXPECT_TRUE(session->settingsRestored());
    EXPECT_EQ(readFile(errors), c.said);
    EXPECT_EQ(session->output().find("noise"), std::string::npos);
    // The last screen stays as it was.
    EXPECT_NE(session->screenText().find("Date  "), std::string::npos);
  }
  EXPECT_NE(readFile(dir / "spooled").find("    nothing much\r\n"), std::string::npos);
  // The reader on PATH is named by its name when it is the one beside the
  // program; another is never run to ask what it is, and the one beside is named.
  std::filesystem::create_directories(bin);
  std::filesystem::create_symlink(readerBeside(), bin / "ponder-listing");
  {
    auto session = start({});
    EXPECT_EQ(shortConversation(*session), 0);
    EXPECT_EQ(readFile(errors),
              listingIsIn("ponder-listing.prn", "ponder-listing ponder-listing.prn"));
  }
  std::filesystem::remove(bin / "ponder-listing");
  otherReaderOnPath();
  {
    auto session = start({});
    auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(shortConversation(*session), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    EXPECT_EQ(readFile(errors),
              listingIsIn("ponder-listing.prn", readerBeside() + " ponder-listing.prn"));
    EXPECT_FALSE(std::filesystem::exists(dir / "reader-ran"));
  }
  std::filesystem::remove(dir / "ponder-listing.prn");
  std::filesystem::remove(bin / "ponder-listing");
  // Run from the reader's own folder, it is named so that the shell looks
  // there and not on PATH.
  {
    const std::string listing = (dir / "talk.prn").string();
    auto session =
        start({"--printer", listing}, std::filesystem::path(readerBeside()).parent_path());
    EXPECT_EQ(shortConversation(*session), 0);
    EXPECT_EQ(readFile(errors), listingIsIn(listing, "./ponder-listing " + listing));
  }
  // Without a listing nothing is said.
  auto session = start({});
  EXPECT_EQ(shortConversation(*session, "n"), 0);
  EXPECT_EQ(readFile(errors), "");
}

TEST_F(ListingEndToEnd, CtrlCEndsTheProgramAndTheSpoolerFinishesWithWhatItWasGiven) {
  // Like a print spooler, this one prints only at the end of its input.
  auto session = start({"--printer", "|cat > part && mv part printed"});
  ASSERT_TRUE(session->waitFor("(Y/N) [N] ?"));
  session->type("y\r");
  ASSERT_TRUE(session->waitFor("And what's on your mind today?"));
  session->type("\x03");
  EXPECT_EQ(session->waitExit(), 128 + SIGINT);
  auto printed = dir / "printed";
  for (int i = 0; i < 200 && !std::filesystem::exists(printed); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_NE(readFile(printed).find("    And what's on your mind today?\r\n"), std::string::npos);
  // Ended by a signal, it still says where the listing went.
  EXPECT_EQ(readFile(errors),
            "ponder: the listing went to the command 'cat > part && mv part printed'\n");

  session = start({});
  ASSERT_TRUE(session->waitFor("(Y/N) [N] ?"));
  session->type("y\r");
  ASSERT_TRUE(session->waitFor("And what's on your mind today?"));
  kill(session->pid(), SIGTERM);
  EXPECT_EQ(session->waitExit(), 128 + SIGTERM);
  EXPECT_TRUE(session->settingsRestored());
  EXPECT_EQ(readFile(errors),
            listingIsIn("ponder-listing.prn", readerBeside() + " ponder-listing.prn"));
}

TEST_F(ListingEndToEnd, SpoolerCommandThatCannotRunIsAskedAbout) {
  auto session = start({"--printer", "|no-such-spooler-anywhere"});
  ASSERT_TRUE(session->waitFor("(Y/N) [N] ?"));
  session->type("y\r");
  // The shell's failure shows at the first printer line after it: the opening
  // question's, or the first reply's.
  const std::string question = " Would you like to return to DOS?   (Y or N)?";
  if (!session->waitFor(question, 2)) session->type("hello\r");
  ASSERT_TRUE(session->waitFor(question)) << session->screenText();
  session->type("n\r");
  ASSERT_TRUE(session->waitFor("Returning to your program run..."));
  // "bye" ends the conversation whether "nothing much" is the first reply or
  // the second.
  session->type("nothing much\rbye\r");
  EXPECT_EQ(session->waitExit(20), 0) << session->screenText();
  EXPECT_EQ(readFile(errors),
            "ponder: the listing could not be opened: the shell could not run "
            "'no-such-spooler-anywhere' (exited with status 127)\n");
}

TEST_F(ListingEndToEnd, KeysTypedWhileThePrinterStallsDoNotAnswerTheErrorQuestion) {
  auto fifo = dir / "printer";
  ponder::test::FullFifo printer(fifo);
  ASSERT_TRUE(printer.ok());
  auto session = start({"--printer", fifo.string()});
  ASSERT_TRUE(session->waitFor("(Y/N) [N] ?"));
  session->type("y\r");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  session->type("yes\r");  // typed during the ten-second stall
  ASSERT_TRUE(session->waitFor(" Would you like to return to DOS?   (Y or N)?", 30))
      << session->screenText();
  session->type("n\r");
  ASSERT_TRUE(session->waitFor("And what's on your mind today?")) << session->screenText();
  EXPECT_EQ(finish(*session), 0);
}

}  // namespace
