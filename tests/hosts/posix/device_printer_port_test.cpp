#include "hosts/posix/device_printer_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "platform/errors.h"
#include "support/scratch_test.h"

namespace ponder {
namespace {

using test::readFile;

class DevicePrinterPortTest : public test::ScratchTest {
 protected:
  ListingReport report;
  static int errorOf(DevicePrinterPort& port, std::string_view bytes) {
    try {
      port.write(bytes);
    } catch (const RuntimeError& e) {
      return e.number();
    }
    return 0;
  }
  // Writes until the spooler's end shows as an error (a few seconds at most).
  static int errorOnceGone(DevicePrinterPort& port) {
    int error = 0;
    for (int i = 0; i < 250 && error == 0; ++i) {
      error = errorOf(port, "bytes\r\n");
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return error;
  }
  std::string spoolTo(const std::filesystem::path& file) { return "'" + file.string() + "'"; }
};

// What a spooler writes once its input ends may come after the port has
// stopped waiting for it: waits (up to ten seconds) until `done` holds.
bool eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 500 && !done(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return done();
}

TEST_F(DevicePrinterPortTest, FileIsCreatedOnFirstByteWithOwnerOnlyModeAndAppended) {
  auto path = dir / "listing.prn";
  {
    DevicePrinterPort port({path.string()}, report);
    EXPECT_FALSE(std::filesystem::exists(path));
    port.write("one\r\n");
  }
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  {
    DevicePrinterPort port({path.string()}, report);
    port.write("two\r\n");
  }
  EXPECT_EQ(readFile(path), "one\r\ntwo\r\n");
  EXPECT_TRUE(report.received);
  EXPECT_TRUE(report.regularFile);
}

TEST_F(DevicePrinterPortTest, HostFailuresBecomeErrorNumbers) {
  DevicePrinterPort full({"/dev/full", true}, report);
  EXPECT_EQ(errorOf(full, "x"), kErrorOutOfPaper);
  DevicePrinterPort missing({(dir / "no" / "such" / "dir").string()}, report);
  EXPECT_EQ(errorOf(missing, "x"), kErrorCannotOpen);
  EXPECT_NE(report.openFailure.find("No such file"), std::string::npos) << report.openFailure;
  EXPECT_NE(kErrorCannotOpen, kErrorDeviceIo);
}

// A listing file is there only once a byte has been sent to it: one made
// for a first write that failed (past the file-size limit) goes again when
// the listing closes, while a file that was there already, empty, stays.
TEST_F(DevicePrinterPortTest, FileMadeForAListingThatTookNothingIsNotLeft) {
  auto path = dir / "listing.prn";
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  for (bool existed : {false, true}) {
    SCOPED_TRACE(existed ? "a file that was there" : "a new file");
    if (existed) std::ofstream{path};
    {
      DevicePrinterPort port({path.string()}, report);
      rlimit none{0, saved.rlim_max};
      ::setrlimit(RLIMIT_FSIZE, &none);
      const int error = errorOf(port, "talk\r\n");
      ::setrlimit(RLIMIT_FSIZE, &saved);
      EXPECT_EQ(error, kErrorOutOfPaper);
    }
    EXPECT_EQ(std::filesystem::exists(path), existed);
  }
  std::signal(SIGXFSZ, previous);
}

// A listing past 2 GiB is appended to as any other: offsets and sizes are of
// 64 bits on 32-bit systems too. The file is sparse, all but its end a hole.
TEST_F(DevicePrinterPortTest, ListingPastTwoGibibytesIsAppendedTo) {
  auto path = dir / "big.prn";
  const std::uintmax_t size = std::uintmax_t{3} << 30;
  std::ofstream{path};
  std::filesystem::resize_file(path, size);
  {
    DevicePrinterPort port({path.string()}, report);
    EXPECT_EQ(errorOf(port, "talk\r\n"), 0) << report.openFailure;
  }
  ASSERT_EQ(std::filesystem::file_size(path), size + 6);
  std::ifstream in(path, std::ios::binary);
  in.seekg(-6, std::ios::end);
  std::string end(6, '\0');
  in.read(end.data(), 6);
  EXPECT_EQ(end, "talk\r\n");
}

// Two runs in one folder would mix their conversations in one listing.
TEST_F(DevicePrinterPortTest, ListingThatAnotherProcessHoldsIsRefused) {
  auto path = dir / "listing.prn";
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t holder = ::fork();
  if (holder == 0) {
    DevicePrinterPort port({path.string()}, report);
    port.write("first\r\n");
    [[maybe_unused]] ssize_t n = ::write(ready[1], "x", 1);
    ::pause();
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  {
    DevicePrinterPort second({path.string()}, report);
    EXPECT_EQ(errorOf(second, "second\r\n"), kErrorCannotOpen);
    EXPECT_EQ(report.openFailure, "another ponder is using " + path.string());
  }
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // Once the first has ended the file is free again.
  DevicePrinterPort third({path.string()}, report);
  EXPECT_EQ(errorOf(third, "third\r\n"), 0);
  EXPECT_EQ(readFile(path), "first\r\nthird\r\n");
}

// Someone else who can write in the working directory may plant the default
// listing as a link to the user's own file, or as a file they can read.
TEST_F(DevicePrinterPortTest, ListingThatOthersCouldReadIsRefused) {
  auto target = dir / "private";
  auto path = dir / "listing.prn";
  struct Case {
    const char* what;
    std::function<void()> plant;
    bool chosen;
    bool accepted;
  };
  auto file = [&](mode_t mode) {
    return [&, mode] {
      std::ofstream(path).put('.');
      ::chmod(path.c_str(), mode);
    };
  };
  auto link = [&] { std::filesystem::create_symlink(target, path); };
  const Case cases[] = {
      {"link, default listing", link, false, false},
      {"link, named by the user", link, true, true},
      {"own file 0600", file(0600), false, true},
      {"own file 0644", file(0644), false, true},
      {"group-writable file", file(0620), false, false},
      {"world-writable file, named by the user", file(0602), true, false},
      {"fifo, default listing", [&] { ::mkfifo(path.c_str(), 0600); }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path);
    std::ofstream(target) << "secret";
    ::chmod(target.c_str(), 0600);
    c.plant();
    int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    {
      DevicePrinterPort port({path.string(), c.chosen}, report);
      EXPECT_EQ(errorOf(port, "talk"), c.accepted ? 0 : kErrorCannotOpen) << report.openFailure;
    }
    if (reader >= 0) ::close(reader);
    EXPECT_EQ(readFile(target), c.chosen && c.accepted ? "secrettalk" : "secret");
  }
  if (::geteuid() == 0) {  // only root can give a file to another user
    std::filesystem::remove(path);
    file(0600)();
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    DevicePrinterPort port({path.string(), true}, report);
    EXPECT_EQ(errorOf(port, "talk"), kErrorCannotOpen);
    EXPECT_NE(report.openFailure.find("belongs to another user"), std::string::npos);
  }
}

void onAlarm(int) {}

TEST_F(DevicePrinterPortTest, DeviceThatAcceptsNothingForTheStallTimeTimesOut) {
  auto fifo = dir / "stuck";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);  // open, but never read
  ASSERT_GE(reader, 0);
  // Signals every few milliseconds cut every wait short; the stall is still
  // its full time on the clock.
  struct sigaction action {
  }, saved{};
  action.sa_handler = onAlarm;
  sigemptyset(&action.sa_mask);
  sigaction(SIGALRM, &action, &saved);
  itimerval storm{{0, 5000}, {0, 5000}}, off{};
  setitimer(ITIMER_REAL, &storm, nullptr);
  int blockedCalls = 0;
  DevicePrinterPort port({fifo.string(), true}, report, [&] { ++blockedCalls; },
                         {.stallSeconds = 1});
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(errorOf(port, std::string(1 << 20, 'x')), kErrorDeviceTimeout);
  std::chrono::duration<double> stalled = std::chrono::steady_clock::now() - start;
  setitimer(ITIMER_REAL, &off, nullptr);
  sigaction(SIGALRM, &saved, nullptr);
  EXPECT_GE(stalled.count(), 1.0);  // a lower bound: it cannot be flaky
  EXPECT_GE(blockedCalls, 9);       // the caller could act on signals meanwhile
  ::close(reader);
}

TEST_F(DevicePrinterPortTest, SpoolerEndsAsAnIoErrorOrAsADestinationThatCannotBeOpened) {
  struct Case {
    std::string command;
    int error;
    const char* said;
  };
  const Case cases[] = {
      {"|exit 0", kErrorDeviceIo, "'exit 0' exited with status 0"},
      {"|exit 1", kErrorDeviceIo, "'exit 1' exited with status 1"},
      {"|kill -9 $$", kErrorDeviceIo, "'kill -9 $$' was ended by signal 9"},
      {"|no-such-spooler-here", kErrorCannotOpen, "could not run 'no-such-spooler-here'"},
      {"|/dev/null", kErrorCannotOpen, "could not run '/dev/null'"},
      // It read what it was given before it failed: the listing was open.
      {"|head -c 1 >/dev/null; exit 127", kErrorDeviceIo, "exited with status 127"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    ListingReport r;
    DevicePrinterPort port({c.command}, r);
    EXPECT_EQ(errorOnceGone(port), c.error);
    const std::string& said = c.error == kErrorDeviceIo ? r.stopped : r.openFailure;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    // Gone is gone: later lines fail at once, and no new spooler starts.
    EXPECT_EQ(errorOf(port, "more\r\n"), kErrorDeviceIo);
  }
}

TEST_F(DevicePrinterPortTest, GoneSpoolerStartsAgainOnlyForANewListing) {
  auto starts = dir / "starts";
  auto out = dir / "out";
  DevicePrinterPort port({"|echo start >> " + spoolTo(starts) + "; head -c 5 > " + spoolTo(out)},
                         report);
  port.write("hello");
  EXPECT_EQ(errorOnceGone(port), kErrorDeviceIo);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(errorOf(port, "lost\r\n"), kErrorDeviceIo);
  EXPECT_EQ(readFile(starts), "start\n");
  EXPECT_EQ(readFile(out), "hello");  // a second spooler would have truncated it
  port.newListing();
  port.write("again");
  port.close();
  EXPECT_TRUE(eventually([&] { return readFile(out) == "again"; })) << readFile(out);
  EXPECT_EQ(readFile(starts), "start\nstart\n");
}

TEST_F(DevicePrinterPortTest, SpoolerRunsInAProcessGroupOfItsOwn) {
  auto ids = dir / "ids";
  DevicePrinterPort port({"|echo $$ > " + spoolTo(ids) + "; cat >/dev/null"}, report);
  port.write("x");
  ASSERT_TRUE(eventually([&] { return readFile(ids).find('\n') != std::string::npos; }));
  // Asked while the spooler still reads, so that its number is still its own.
  const pid_t pid = std::atoi(readFile(ids).c_str());
  EXPECT_EQ(::getpgid(pid), pid);
  EXPECT_NE(::getpgid(pid), ::getpgrp());
}

TEST_F(DevicePrinterPortTest, SpoolerReceivesEveryByte) {
  auto out = dir / "spooled";
  {
    DevicePrinterPort port({"|cat > " + spoolTo(out)}, report);
    port.write("hello\r\n");
    port.write(std::string(100000, 'x'));
  }
  EXPECT_TRUE(eventually([&] { return readFile(out).size() == 7u + 100000u; }));
  EXPECT_TRUE(report.received);
  EXPECT_EQ(report.stopped, "");
}

TEST_F(DevicePrinterPortTest, SpoolerThatDoesNotFinishIsLeftRunningAndSaidSo) {
  {
    DevicePrinterPort port({"|sleep 5"}, report, {}, {.finishSeconds = 0.2});
    port.write("x");
  }  // closing waits the finishing time, not the five seconds
  EXPECT_NE(report.leftRunning.find("the spooler 'sleep 5' (process "), std::string::npos)
      << report.leftRunning;
}

// A spooler that stops reading stalls like a device (its pipe is written
// without blocking, so the stall can be asked about), and a destination
// closed by a stall or an I/O error stays closed: printing turned on again
// fails at once, with no new spooler and no write to the device.
TEST_F(DevicePrinterPortTest, StalledOrFailedDestinationStaysClosed) {
  auto ids = dir / "ids";
  auto starts = dir / "starts";
  // In a child of its own, so that a write that blocks fails the test
  // instead of holding it.
  pid_t child = ::fork();
  if (child == 0) {
    ListingReport r;
    DevicePrinterPort port(
        {"|echo start >> " + spoolTo(starts) + "; echo $$ > " + spoolTo(ids) + "; exec sleep 60"},
        r, {}, {.stallSeconds = 0.5, .finishSeconds = 0});
    int stall = errorOf(port, std::string(1 << 20, 'x'));
    int again = errorOf(port, "more\r\n");
    _exit(stall == kErrorDeviceTimeout && again == kErrorDeviceIo ? 0 : 1);
  }
  int status = -1;
  pid_t ended = 0;
  for (int i = 0; i < 1500 && (ended = ::waitpid(child, &status, WNOHANG)) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (ended == 0) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    ADD_FAILURE() << "the write to a spooler that reads nothing never returned";
  }
  if (pid_t spooler = std::atoi(readFile(ids).c_str()); spooler > 0) ::kill(spooler, SIGKILL);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(readFile(starts), "start\n");

  // A terminal whose other side has gone: every write is an I/O error.
  int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  std::string device = ::ptsname(master);
  DevicePrinterPort port({device, true}, report);
  ASSERT_EQ(errorOf(port, "first\r\n"), 0);
  ::close(master);
  EXPECT_EQ(errorOf(port, "second\r\n"), kErrorDeviceIo);
  try {
    port.write("third\r\n");
    ADD_FAILURE() << "the closed listing took more";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), kErrorDeviceIo);
    EXPECT_STREQ(e.what(), "the listing is closed after a failure");
  }
}

}  // namespace
}  // namespace ponder
