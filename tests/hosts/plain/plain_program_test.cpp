// The real program in plain mode with its input and output in pipes, as a
// script or an editor runs it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/full_fifo.h"
#include "support/scratch_test.h"

namespace ponder {
namespace {

using test::readFile;

// How a run differs from the usual one: where the listing goes, standard
// output appended to a file instead of a pipe, a pipe with room for less,
// what the pipe holds unread already.
struct Streams {
  std::string printer = "listing.prn";
  std::filesystem::path appendTo;  // empty: a pipe
  int outputRoom = 0;              // 0: the whole of the system's pipe
  std::string unread;
};

// Leaves a pipe room for `bytes` bytes only: it is made that size where the
// system can set a pipe's size, or else filled but for them.
bool leaveRoom(const int pipe[2], int bytes) {
#if PONDER_HAVE_PIPE_SIZE
  return fcntl(pipe[1], F_SETPIPE_SZ, bytes) == bytes;
#else
  int flags = fcntl(pipe[1], F_GETFL);
  if (flags < 0 || fcntl(pipe[1], F_SETFL, flags | O_NONBLOCK) != 0) return false;
  std::string filler(static_cast<std::size_t>(bytes), '.');
  while (write(pipe[1], filler.data(), filler.size()) > 0) {
  }
  while (write(pipe[1], ".", 1) > 0) {
  }
  return fcntl(pipe[1], F_SETFL, flags) == 0 &&
         read(pipe[0], filler.data(), filler.size()) == bytes;
#endif
}

class PlainProgram : public test::ScratchTest {
 protected:
  // Waits, for up to 10 s, until what the output pipe holds unread stays the
  // same a while: the program has filled it and stands blocked. How much it
  // holds then, or nothing if it never stood still.
  std::optional<int> outputStandsFull() const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int unread = 0, before = -1, steady = 0;
    while (steady < 10 && std::chrono::steady_clock::now() < end) {
      usleep(30000);
      if (ioctl(out_, FIONREAD, &unread) != 0) return std::nullopt;
      steady = unread == before && unread > 0 ? steady + 1 : 0;
      before = unread;
    }
    if (steady < 10) return std::nullopt;
    return unread;
  }

  // Starts ponder in the scratch folder with pipes for its three streams.
  void start(const std::string& seed, const std::string& timeBase = "1",
             const Streams& streams = {}) {
    int in[2], output[2], error[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(output), 0);
    ASSERT_EQ(pipe(error), 0);
    if (streams.outputRoom > 0) {
      ASSERT_TRUE(leaveRoom(output, streams.outputRoom));
    }
    ASSERT_EQ(write(output[1], streams.unread.data(), streams.unread.size()),
              static_cast<ssize_t>(streams.unread.size()));
    const pid_t testProcess = getpid();
    pid_ = fork();
    if (pid_ == 0) {
      test::endWithTheTest(testProcess);
      dup2(in[0], 0);
      dup2(output[1], 1);
      dup2(error[1], 2);
      for (int fd : {in[0], in[1], output[0], output[1], error[0], error[1]}) close(fd);
      if (!streams.appendTo.empty()) {
        int file = open(streams.appendTo.c_str(), O_WRONLY | O_APPEND);
        if (file < 0 || dup2(file, 1) < 0) _exit(125);
        close(file);
      }
      if (chdir(dir.c_str()) != 0) _exit(126);
      setenv("LC_ALL", "C.UTF-8", 1);
      execl(PONDER_BINARY, PONDER_BINARY, "--seed", seed.c_str(), "--time-base", timeBase.c_str(),
            "--printer", streams.printer.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(output[1]);
    close(error[1]);
    in_ = in[1];
    out_ = output[0];
    err_ = error[0];
    if (!streams.appendTo.empty()) closeOutput();
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_})
      if (fd >= 0) close(fd);
    ScratchTest::TearDown();
  }

  void type(const std::string& text) {
    ASSERT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  void endInput() {
    close(in_);
    in_ = -1;
  }
  // The reader of standard output goes away.
  void closeOutput() {
    close(out_);
    out_ = -1;
  }

  // Reads standard output until it holds `text`; false after `seconds`.
  bool readUntil(const std::string& text, double seconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (out.find(text) == std::string::npos) {
      pollfd p{out_, POLLIN, 0};
      if (std::chrono::steady_clock::now() > end || poll(&p, 1, 100) < 0) return false;
      if (!(p.revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) return false;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }

  // Reads both streams to their end; the exit status, or -1 after 10 seconds.
  int finish() {
    readToEnd();
    return exitStatus(10);
  }

  // Reads both streams to their end, or for 10 seconds.
  void readToEnd() {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((out_ >= 0 || err_ >= 0) && std::chrono::steady_clock::now() < end) {
      pollfd p[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};  // a closed one is -1, left out
      poll(p, 2, 100);
      for (int i = 0; i < 2; ++i) {
        if (p[i].fd < 0 || !(p[i].revents & (POLLIN | POLLHUP))) continue;
        char buffer[4096];
        ssize_t n = read(p[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          (i == 0 ? out : err).append(buffer, static_cast<std::size_t>(n));
        } else {
          close(p[i].fd);
          (i == 0 ? out_ : err_) = -1;
        }
      }
    }
  }

  // Waits for the program to end without reading its output; the exit
  // status, or -1 after `seconds`.
  int exitStatus(double seconds) {
    if (pid_ <= 0) return -1;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      usleep(10000);
    } while (std::chrono::steady_clock::now() < end);
    return -1;
  }

  // Standard output to its end as the reads took it; empty after 30 seconds.
  std::vector<std::string> outputReads() {
    std::vector<std::string> reads;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buffer[65536];
      ssize_t n = read(out_, buffer, sizeof buffer);
      if (n <= 0) return reads;
      reads.emplace_back(buffer, static_cast<std::size_t>(n));
    }
    return {};
  }

  std::string out, err;
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
};

// A fixed seed and the replies of golden/conversation.in give the dialogue of
// golden/conversation.out byte for byte: the prompts, each reply after its
// prompt, one blank line between, the diagnostic lines, a reply cut at 76
// characters, letters beyond ASCII, the continue question and the close-down.
// Only the date line and the version, which cannot be fixed, are masked.
// PONDER_UPDATE_GOLDEN=1 writes the file anew from the program's output.
TEST_F(PlainProgram, GoldenTranscript) {
  std::string golden = PONDER_PLAIN_GOLDEN;
  start("1");
  type(readFile(golden + "/conversation.in"));
  endInput();
  ASSERT_EQ(finish(), 0) << err;
  std::string masked = std::regex_replace(
      out, std::regex("Date  [0-9]{2}-[0-9]{2}-[0-9]{4}   ( [0-9]{1,2}|[0-9]{2}):[0-9]{2} [ap]m"),
      "Date  <date and time>");
  masked = std::regex_replace(masked, std::regex("ponder " PONDER_VERSION), "ponder <version>");
  if (std::getenv("PONDER_UPDATE_GOLDEN") != nullptr)
    std::ofstream(golden + "/conversation.out", std::ios::binary) << masked;
  EXPECT_EQ(masked, readFile(golden + "/conversation.out"));
  EXPECT_EQ(out.find('\x1b'), std::string::npos);
  EXPECT_EQ(out.find('\r'), std::string::npos);
}

TEST_F(PlainProgram, EachQuestionComesBeforeItsAnswerAndTheEndOfInputEndsTheProgram) {
  start("3");
  // Nothing has been typed yet: the question is there up to its answer.
  ASSERT_TRUE(readUntil("(Y/N) [N] ?")) << out;
  type("y\n");
  ASSERT_TRUE(readUntil("? y\n\n  And what's on your mind today?\n\n  -")) << out;
  type("I keep thinking about the sea\n");
  ASSERT_TRUE(
      readUntil(" I keep thinking about the sea\n\n  How is this a concern for you?\n\n  -"))
      << out;
  // The input ends without a farewell, as a closed terminal does: status 1,
  // the prompt's line ended, the listing kept as far as it went and said.
  endInput();
  EXPECT_EQ(finish(), 1);
  EXPECT_EQ(out.substr(out.size() - 5), "\n  -\n");
  EXPECT_EQ(err.rfind("ponder: the input has ended\nponder: the listing is in listing.prn", 0), 0u)
      << err;
  std::string listing = readFile(dir / "listing.prn");
  EXPECT_NE(listing.find("    I keep thinking about the sea\r\n"), std::string::npos);
  EXPECT_EQ(listing.find('\f'), std::string::npos);  // no close-down, so no end of listing
}

// A closed or failing standard stream ends the run with what happened, never
// with success, and never with a wait for ever; also where there is no
// /dev/null to fill a closed one with (a preloaded shim hides it), and where
// nothing can fill it, when the program refuses to start.
TEST_F(PlainProgram, ClosedOrFailingStandardStreamsAreSaid) {
  const std::string preloaded =
      "env LD_PRELOAD='" PONDER_FAILING_CALLS_LIBRARY "' ASAN_OPTIONS=verify_asan_link_order=0 ";
  const std::string noDevNull = preloaded + "PONDER_NO_DEV_NULL=1 ";
  struct Case {
    const char* redirection;
    std::string said;
    std::string environment = "";
  } cases[] = {
      {"<&-", "ponder: the input has ended\n"},
      {"</dev/null >&-", "ponder: the output has closed\n"},
      {"</dev/null >/dev/full", "ponder: cannot write to the output: No space left on device\n"},
      {"<&-", "ponder: the input has ended\n", noDevNull},
      {"</dev/null >&-", "ponder: the output has closed\n", noDevNull},
      {"<&-",
       "ponder: standard input is closed and cannot be filled: /dev/null: No such file or "
       "directory; a pipe: Too many open files in system\n",
       noDevNull + "PONDER_NO_PIPES=1 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment + c.redirection);
    std::string command = "cd '" + dir.string() + "' && timeout 10 " + c.environment +
                          PONDER_BINARY " --plain --time-base 1 " + c.redirection + " 2>errors";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(readFile(dir / "errors"), c.said);
  }
}

// The last lines, written on the way out, are a write like the others: one
// that fails part way (the file-size limit, a full disk) or finds the reader
// gone ends the run with status 1 and says why. The limits leave room for
// what comes before the farewell (163 bytes), not for all of it (881).
TEST_F(PlainProgram, LastLinesThatCannotBeWrittenAreSaid) {
  // Runs a short conversation in the scratch folder through `sh -c`, after
  // `before` and with `redirection`, standard error in "errors", the shell
  // started by `launcher`; the exit status.
  auto run = [&](const std::string& before, const std::string& redirection,
                 const std::string& launcher = "") {
    const std::string script = "cd '" + dir.string() + "' && " + before +
                               "printf 'n\\nhello\\nbye\\n' | timeout 10 " PONDER_BINARY
                               " --plain --seed 1 --time-base 1 " +
                               redirection + " 2>errors";
    std::string quoted = "'";
    for (char c : script) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    int status = std::system((launcher + "sh -c " + quoted + "'").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const std::string said = "ponder: cannot write to the output: ";
  EXPECT_EQ(run("ulimit -f 1; ", "> out"), 1);
  EXPECT_EQ(readFile(dir / "errors"), said + "File too large\n");

  // The reader leaves after the last question, before the farewell.
  start("1");
  type("n\nhello\n");
  ASSERT_TRUE(readUntil("  - hello\n\n")) << out;
  ASSERT_TRUE(readUntil("\n\n  -")) << out;
  closeOutput();
  type("bye\n");
  endInput();
  EXPECT_EQ(finish(), 1);
  EXPECT_EQ(err, "ponder: the output has closed\n");

#if PONDER_HAVE_PIPE_SIZE
  // A pipe of one page with room for the first lines only, that its reader
  // holds open and does not read: after two seconds the last lines are given up.
  out.clear();
  err.clear();
  Streams full;
  full.outputRoom = 4096;
  full.unread = std::string(4096 - 163 - 16, '.');
  start("1", "1", full);
  type("n\nhello\nbye\n");
  endInput();
  EXPECT_EQ(exitStatus(10), 1);
  readToEnd();
  EXPECT_EQ(err, "ponder: the output took nothing for two seconds; its last lines were left out\n");
  EXPECT_TRUE(out.ends_with("\n\n  -")) << out.substr(out.size() - 40);
#endif

  // A file on a tmpfs with room for the first lines only, mounted in a
  // mount namespace of the test's own.
  if (std::system("unshare -m true 2>/dev/null") != 0)
    GTEST_SKIP() << "no mount namespace to mount a tmpfs in (unshare -m is not permitted)";
  std::filesystem::create_directory(dir / "fs");
  EXPECT_EQ(run("mount -t tmpfs -o size=8k none fs && head -c 7800 /dev/zero > fs/out && ",
                ">> fs/out", "unshare -m "),
            1);
  EXPECT_EQ(readFile(dir / "errors"), said + "No space left on device\n");
}

// A screen reader that stops speaking when new output comes needs each line
// to arrive whole: lines that only the short pauses separate come in one
// write, while the farewell still comes before the fade-out's silence.
TEST_F(PlainProgram, LinesThatShortPausesSeparateComeTogether) {
  start("5", "1200");  // pause units of 0.4 seconds
  type("n\nhello there\nbye\n");
  endInput();
  std::vector<std::string> reads = outputReads();
  auto readHolding = [&](const std::string& text) {
    for (std::size_t i = 0; i < reads.size(); ++i)
      if (reads[i].find(text) != std::string::npos) return static_cast<int>(i);
    return -1;
  };
  int goodbye = readHolding("Well, goodbye to you.");
  int notice = readHolding("This conversation has been an experience of ponder.");
  ASSERT_GE(goodbye, 0);
  EXPECT_LT(goodbye, notice);
  EXPECT_EQ(notice, readHolding("ponder asks questions so that you may find your own answers."));
  EXPECT_EQ(notice, readHolding("Date  "));
  EXPECT_EQ(finish(), 0);
}

// A reader that goes away mid-conversation ends the program with status 1
// and says why; one that only stops reading still lets SIGTERM end it.
TEST_F(PlainProgram, OutputThatClosesOrStopsBeingReadMidConversation) {
  start("3");
  ASSERT_TRUE(readUntil("(Y/N) [N] ?")) << out;
  type("n\n");
  ASSERT_TRUE(readUntil("today?\n\n  -")) << out;
  closeOutput();
  type("I keep thinking about the sea\n");
  EXPECT_EQ(finish(), 1);
  EXPECT_EQ(err, "ponder: the output has closed\n");
  endInput();

  // A pipe with room for one page, then full, that nobody reads; replies keep coming, with
  // no "n" in them that would end the conversation at "continue?".
  out.clear();
  err.clear();
  Streams onePage;
  onePage.outputRoom = 4096;
  start("3", "1", onePage);
  std::string replies;
  for (int i = 0; i < 400; ++i) replies += "it is always the same old sky\n";
  type("y\n" + replies);
  // The pipe is full once what it holds stays the same a while, replies
  // still waiting to be read.
  ASSERT_TRUE(outputStandsFull());
  int unread = 0;
  ASSERT_EQ(ioctl(in_, FIONREAD, &unread), 0);
  ASSERT_GT(unread, 0);
  kill(pid_, SIGTERM);
  EXPECT_EQ(exitStatus(10), 128 + SIGTERM);
  readToEnd();
  EXPECT_EQ(err.rfind("ponder: the listing is in listing.prn", 0), 0u) << err;
}

// `ponder >> log` adds the conversation after what the file holds already.
TEST_F(PlainProgram, OutputAppendedToAFileKeepsWhatItHeld) {
  std::filesystem::path log = dir / "log";
  std::ofstream(log) << "an earlier conversation\n";
  Streams appended;
  appended.appendTo = log;
  start("3", "1", appended);
  type("n\nnothing much\nbye\n");
  endInput();
  EXPECT_EQ(finish(), 0) << err;
  std::string text = readFile(log);
  EXPECT_EQ(text.rfind("an earlier conversation\n   Hello!\n\n   Do you want", 0), 0u) << text;
  EXPECT_NE(text.find("Well, goodbye to you."), std::string::npos) << text;
}

// On a file system that keeps no locks (ENOLCK, EINVAL, ENOSYS: a network
// file system without its lock service, some FUSE file systems) the listing
// is kept unlocked; only a lock that another holds refuses it, and then what
// the file held stays as it was. A preloaded shim fails the locks.
TEST_F(PlainProgram, ListingIsKeptUnlockedWhereTheFileSystemKeepsNoLocks) {
  struct Case {
    int error;
    bool held;
  } cases[] = {{ENOLCK, false}, {EINVAL, false}, {ENOSYS, false}, {EAGAIN, true}, {EACCES, true}};
  const std::filesystem::path listing = dir / "listing.prn";
  for (const Case& c : cases) {
    SCOPED_TRACE(strerror(c.error));
    std::filesystem::remove(listing);
    if (c.held) {
      std::ofstream(listing) << "earlier\r\n";
      std::filesystem::permissions(
          listing, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    }
    const std::string command =
        "cd '" + dir.string() +
        "' && printf 'y\\nhello\\nbye\\n' | PONDER_LOCK_ERROR=" + std::to_string(c.error) +
        " LD_PRELOAD='" PONDER_FAILING_CALLS_LIBRARY
        "' ASAN_OPTIONS=verify_asan_link_order=0 timeout 10 " PONDER_BINARY
        " --plain --seed 1 --time-base 1 --printer listing.prn >/dev/null 2>errors";
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    const std::string said = readFile(dir / "errors");
    if (c.held) {
      EXPECT_EQ(WEXITSTATUS(status), 1);
      EXPECT_NE(said.find("ponder: the listing could not be opened: another ponder is using "
                          "listing.prn\n"),
                std::string::npos)
          << said;
      EXPECT_EQ(readFile(listing), "earlier\r\n");
    } else {
      EXPECT_EQ(WEXITSTATUS(status), 0) << said;
      EXPECT_EQ(said.rfind("ponder: the listing is in listing.prn", 0), 0u) << said;
      EXPECT_NE(readFile(listing).find("    hello\r\n"), std::string::npos);
    }
  }
}

// A printer that takes nothing (a named pipe, full, that nobody reads) asks
// its question in lines too, and the conversation goes on after the answer.
TEST_F(PlainProgram, APrinterThatStallsAsksWhetherToReturnAndTheConversationGoesOn) {
  std::filesystem::path fifo = dir / "printer";
  test::FullFifo printer(fifo);
  ASSERT_TRUE(printer.ok());
  Streams toFifo;
  toFifo.printer = fifo.string();
  start("3", "1", toFifo);
  ASSERT_TRUE(readUntil("(Y/N) [N] ?")) << out;
  type("y\n");
  // The printer is given ten seconds before it counts as stalled.
  ASSERT_TRUE(readUntil(" DOS is returning an error.", 30)) << out;
  ASSERT_TRUE(readUntil(" Would you like to return to DOS?   (Y or N)?")) << out;
  type("n\n");
  ASSERT_TRUE(readUntil("Returning to your program run...")) << out;
  ASSERT_TRUE(readUntil("And what's on your mind today?\n\n  -")) << out;
  type("nothing much\nbye\n");
  endInput();
  EXPECT_EQ(finish(), 0) << err;
  EXPECT_NE(out.find("Well, goodbye to you."), std::string::npos) << out;
}

// At the end the last lines wait a while for a reader that is slow to take
// them: a pipe of one page, which the conversation fills so far that its
// farewell and closing notice no longer fit, read only once it has stood full.
TEST_F(PlainProgram, ASlowReaderStillGetsTheLastLines) {
  Streams onePage;
  onePage.outputRoom = 4096;
  start("3", "1", onePage);
  std::string replies;
  for (int i = 0; i < 50; ++i) replies += "it is always the same old sky\n";
  type("n\n" + replies + "bye\n");
  endInput();
  const int before = outputStandsFull().value_or(-1);
  usleep(300000);
  EXPECT_EQ(finish(), 0) << err;
  // The farewell was still to come when the pipe stood full.
  EXPECT_NE(out.find("Well, goodbye to you.", static_cast<std::size_t>(before)), std::string::npos);
  EXPECT_NE(out.find("\n  Date  "), std::string::npos)
      << out.substr(out.size() > 400 ? out.size() - 400 : 0);
}

// The default listing in the working directory, which anyone who can write
// there could plant, is never a symbolic link, a named pipe or a device.
TEST_F(PlainProgram, ThePlantedDefaultListingIsRefused) {
  std::filesystem::path listing = dir / "ponder-listing.prn", secret = dir / "secret";
  struct Case {
    const char* what;
    std::function<bool()> plant;
    const char* said;
  } cases[] = {
      {"link",
       [&] {
         std::filesystem::create_symlink(secret, listing);
         return true;
       },
       "ponder-listing.prn is a symbolic link"},
      {"named pipe", [&] { return mkfifo(listing.c_str(), 0600) == 0; },
       "ponder-listing.prn is not a regular file"},
      // Only root can make a device node, and only where devices are allowed.
      {"device",
       [&] {
         struct stat null {};
         if (stat("/dev/null", &null) != 0 ||
             mknod(listing.c_str(), S_IFCHR | 0600, null.st_rdev) != 0)
           return false;
         // A file system mounted without devices opens none.
         int device = open(listing.c_str(), O_WRONLY);
         if (device >= 0) close(device);
         return device >= 0;
       },
       "ponder-listing.prn is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(listing);
    std::ofstream(secret) << "secret";
    chmod(secret.c_str(), 0600);
    if (!c.plant()) continue;
    // A named pipe that someone reads takes what is written at once.
    int reader = open(listing.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    std::string command = "cd '" + dir.string() +
                          "' && printf 'y\\nyes\\n' | timeout 10 " PONDER_BINARY
                          " --plain --time-base 1 >/dev/null 2>errors";
    int status = std::system(command.c_str());
    if (reader >= 0) close(reader);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    EXPECT_NE(readFile(dir / "errors")
                  .find("the listing could not be opened: " + std::string(c.said) + "\n"),
              std::string::npos)
        << readFile(dir / "errors");
    EXPECT_EQ(readFile(secret), "secret");
  }
}

}  // namespace
}  // namespace ponder
