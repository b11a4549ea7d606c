/*
 * Sends printer bytes to a path or to a shell command fed through a pipe. The first write opens
 * the destination, and a write after a close opens it again. Both kinds of destination are
 * non-blocking, so a refused write comes back to the loop, which polls, counts the stall and
 * checks on the spooler. Failures leave as RuntimeError, most of them after closing the port.
 */
#include "platform/device_printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/errors.h"

extern char** environ;

namespace ponder {
namespace {

constexpr int kStallMilliseconds = 10000;

int errorNumberFor(int err) {
  if (err == ENOSPC || err == EDQUOT || err == EFBIG) return kErrorOutOfPaper;
  return kErrorDeviceIo;
}

}  // namespace

DevicePrinterPort::DevicePrinterPort(std::string destination, std::function<void()> whileBlocked)
    : destination_(std::move(destination)), whileBlocked_(std::move(whileBlocked)) {}

DevicePrinterPort::~DevicePrinterPort() {
  close();
}

void DevicePrinterPort::open() {
  if (!destination_.empty() && destination_[0] == '|') {
    int fds[2];
    // Close-on-exec keeps the write end out of the spooler, which would otherwise hold its own
    // input open and never see it end. The copy made by adddup2 loses the flag and survives as
    // standard input.
    if (::pipe2(fds, O_CLOEXEC) != 0)
      throw RuntimeError(kErrorCannotOpen, std::string("pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    // The spooler's own chatter would land on the conversation's screen.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string command = destination_.substr(1);
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t pid = -1;
    int rc = posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (rc != 0) {
      ::close(fds[1]);
      throw RuntimeError(kErrorCannotOpen,
                         std::string("cannot start spooler: ") + std::strerror(rc));
    }
    fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
    fd_ = fds[1];
    spooler_ = pid;
    return;
  }
  // A listing holds a private conversation: a new file is readable by its owner alone.
  fd_ = ::open(destination_.c_str(),
               O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd_ < 0)
    throw RuntimeError(kErrorCannotOpen,
                       "cannot open " + destination_ + ": " + std::strerror(errno));
}

bool DevicePrinterPort::spoolerGone() {
  if (spooler_ < 0) return false;
  int status = 0;
  // A successful waitpid reaps the child, so its id is forgotten at once and close() does not wait
  // for it again.
  if (::waitpid(spooler_, &status, WNOHANG) == spooler_) {
    spooler_ = -1;
    return true;
  }
  return false;
}

void DevicePrinterPort::write(std::string_view bytes) {
  if (fd_ < 0) open();
  // A path stays open after a timeout or a full disk, so the next write carries on with it; a
  // spooler is closed on every failure.
  auto fail = [this](int number, const std::string& what) {
    if (spooler_ >= 0 || number == kErrorDeviceIo) close();
    throw RuntimeError(number, what);
  };
  if (spoolerGone()) fail(kErrorDeviceIo, "the spooler has gone away");
  int stalled = 0;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      stalled = 0;
      continue;
    }
    int err = errno;
    if (n < 0 && err == EINTR) continue;
    if (n < 0 && (err == EAGAIN || err == EWOULDBLOCK)) {
      // Each refusal adds 100, so the 101st in a row finds 10000 and gives up; one accepted byte
      // starts the count again.
      if (stalled >= kStallMilliseconds) fail(kErrorDeviceTimeout, "the printer does not answer");
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, 100);
      stalled += 100;
      if (whileBlocked_) whileBlocked_();
      if (spoolerGone()) fail(kErrorDeviceIo, "the spooler has gone away");
      continue;
    }
    if (n < 0 && err == EPIPE) fail(kErrorDeviceIo, "the spooler has gone away");
    fail(n < 0 ? errorNumberFor(err) : kErrorDeviceIo,
         std::string("printer: ") + (n < 0 ? std::strerror(err) : "nothing written"));
  }
}

void DevicePrinterPort::close() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (spooler_ >= 0) {
    // The spooler has its end of input now; give it a moment to finish.
    int status = 0;
    // Polls up to 50 times, 0.1 s apart, so a spooler that keeps running delays the caller by
    // about 5 seconds at most.
    for (int i = 0; i < 50 && ::waitpid(spooler_, &status, WNOHANG) == 0; ++i) ::usleep(100000);
    spooler_ = -1;
  }
}

}  // namespace ponder
