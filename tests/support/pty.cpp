/*
 * Runs one child at a time on a pseudo-terminal, with the master end kept by the test process.
 * Both ways of starting pass through spawn(), which ends the previous child, puts the terminal
 * back to its first settings and forks. Output gathers in output_ only while read(), or a method
 * built on it, is being called, so a child that writes a lot can block until the test reads. pid_
 * names a child still to be waited for only while reaped_ is false.
 */
#include "support/pty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "support/child_process.h"

namespace ponder::test {
namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point after(double seconds) {
  return Clock::now() +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

[[noreturn]] void fail(const char* what) {
  std::perror(what);
  std::exit(1);
}

winsize sizeOf(int rows, int cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  return size;
}

}  // namespace

Pty::Pty(int rows, int cols) : rows_(rows), cols_(cols) {
  // O_NOCTTY here and on the slave keeps the terminal from becoming the test process's own
  // controlling one.
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) fail("posix_openpt");
  // Programs started on other terminals must not keep this one open.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  const char* name = ptsname(master_);
  if (name == nullptr) fail("ptsname");
  slaveName_ = name;
  int slave = open(name, O_RDWR | O_NOCTTY);
  if (slave < 0) fail(name);
  tcgetattr(slave, &initial_);
  close(slave);
}

Pty::~Pty() {
  stop(SIGKILL);
  close(master_);
}

void Pty::start(const std::vector<std::string>& args, const std::function<void()>& inChild) {
  spawn([&] {
    setenv("TERM", "xterm", 1);
    if (inChild) inChild();
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // execv() returns only when it fails; the child then ends with 127, as a shell reports a
    // command it cannot find.
    execv(argv[0], argv.data());
    _exit(127);
  });
}

void Pty::startFunction(const std::function<void()>& body) {
  spawn([&] {
    body();
    // _exit() skips the exit handlers and stdio buffers copied from the test process, so `body`
    // must flush what it prints through stdio.
    _exit(0);
  });
}

void Pty::spawn(const std::function<void()>& inChild) {
  stop(SIGKILL);
  // The terminal as it was opened, whatever the program before left it in.
  int slave = open(slaveName_.c_str(), O_RDWR | O_NOCTTY);
  if (slave < 0) fail(slaveName_.c_str());
  tcsetattr(slave, TCSANOW, &initial_);
  const winsize size = sizeOf(rows_, cols_);
  ioctl(slave, TIOCSWINSZ, &size);
  // Drains what the last program left unread. A watcher still sees these bytes, as they pass
  // through read().
  while (read(0) == Read::Bytes) {
  }
  output_.clear();
  const pid_t testProcess = getpid();
  pid_ = fork();
  if (pid_ < 0) fail("fork");
  if (pid_ == 0) {
    endWithTheTest(testProcess);
    // A session leader without a terminal takes the first it opens, where
    // opening does that; elsewhere it asks for it.
    setsid();
    int terminal = open(slaveName_.c_str(), O_RDWR);
    if (terminal < 0) _exit(126);
#ifdef TIOCSCTTY
    ioctl(terminal, TIOCSCTTY, 0);
#endif
    dup2(terminal, 0);
    dup2(terminal, 1);
    dup2(terminal, 2);
    // When the open itself returned 0, 1 or 2, closing it would take away a standard stream.
    if (terminal > 2) close(terminal);
    close(slave);
    // Close-on-exec does not cover this for startFunction(), whose child never runs another
    // program.
    close(master_);
    inChild();
    _exit(127);
  }
  reaped_ = false;
  exitStatus_ = -1;
  // Only the program holds the terminal now: it closes when the program and
  // whatever it started have let go of it.
  close(slave);
}

void Pty::reaped(int status) {
  reaped_ = true;
  // An exit with 3 gives 3; an end by SIGKILL, signal 9, gives 137.
  exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void Pty::stop(int signal) {
  // Once waited for, the pid may belong to another process, so it must not be signalled again.
  if (reaped_) return;
  kill(pid_, signal);
  int status = 0;
  waitpid(pid_, &status, 0);
  reaped(status);
}

bool Pty::running() {
  int status = 0;
  if (!reaped_ && waitpid(pid_, &status, WNOHANG) == pid_) reaped(status);
  return !reaped_;
}

int Pty::waitExit(double seconds, bool reading) {
  const auto end = after(seconds);
  while (running()) {
    // The program is left running on time-out; a later stop() or start() ends it.
    if (Clock::now() >= end) return -1;
    // Once the terminal has closed, or when it is not read, there is
    // nothing to wait on but the child itself.
    if (!reading || read(20) == Read::Closed) usleep(10000);
  }
  if (reading) {
    // Something the program started may still hold the terminal open, so this too stops at the
    // deadline; the exit status is returned either way.
    while (Clock::now() < end && read(50) != Read::Closed) {
    }
  }
  return exitStatus_;
}

bool Pty::type(std::string_view bytes) {
  return write(master_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

std::size_t Pty::typeWhatFits(std::string_view bytes) {
  pollfd p{master_, POLLOUT, 0};
  if (poll(&p, 1, 0) <= 0) return 0;
  int flags = fcntl(master_, F_GETFL);
  fcntl(master_, F_SETFL, flags | O_NONBLOCK);
  ssize_t n = write(master_, bytes.data(), bytes.size());
  // Later calls of type() rely on the descriptor's former mode.
  fcntl(master_, F_SETFL, flags);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void Pty::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  const winsize size = sizeOf(rows, cols);
  ioctl(master_, TIOCSWINSZ, &size);
}

termios Pty::settings() const {
  termios now{};
  tcgetattr(master_, &now);
  return now;
}

Pty::Read Pty::read(int milliseconds) {
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, milliseconds) <= 0) return Read::Quiet;
  char buffer[4096];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  // With no slave end open, some systems report end of file and others, such as Linux, an error;
  // both count as closed.
  if (n <= 0) return Read::Closed;
  const std::string_view piece(buffer, static_cast<std::size_t>(n));
  output_ += piece;
  if (watcher_) watcher_(piece);
  return Read::Bytes;
}

bool Pty::waitFor(std::string_view text, double seconds, std::size_t from) {
  const auto end = after(seconds);
  while (output_.find(text, from) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
    // The cast drops fractions: 0.4 ms left becomes 0, and the added 1 makes read() wait rather
    // than spin.
    if (left.count() < 0 || read(static_cast<int>(left.count()) + 1) != Read::Bytes) {
      return output_.find(text, from) != std::string::npos;
    }
  }
  return true;
}

// Each piece read restarts the quiet time, so there is no overall limit while a program keeps
// writing.
void Pty::settle(int quietMs) {
  while (read(quietMs) == Read::Bytes) {
  }
}

}  // namespace ponder::test
