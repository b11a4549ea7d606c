#include "hosts/terminal/device_printer_port.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "hosts/posix/local_clock.h"
#include "platform/errors.h"

extern char** environ;

namespace ponder {
namespace {

constexpr double kStallSeconds = 10;
constexpr double kPollSeconds = 0.1;
// A spooler that closed its input is given this long to report how it ended.
constexpr double kGoneWaitSeconds = 1;
// At the end, spoolers are given this long to finish before they are left running.
constexpr double kFinishWaitSeconds = 2;

int errorNumberFor(int err) {
  if (err == ENOSPC || err == EDQUOT || err == EFBIG) return kErrorOutOfPaper;
  return kErrorDeviceIo;
}

std::string quotedForShell(const std::string& text) {
  if (!text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "0123456789_./+-,:=@%") == std::string::npos)
    return text;
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string endedText(int status) {
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status))
    return "was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
           strsignal(WTERMSIG(status)) + ")";
  return "ended";
}

// The shell's own statuses for a command it cannot find or cannot execute.
bool shellCouldNotRun(int status) {
  return WIFEXITED(status) && (WEXITSTATUS(status) == 127 || WEXITSTATUS(status) == 126);
}

}  // namespace

bool DevicePrinterPort::reap(Spooler& spooler, double deadline) {
  int ended = -1;  // a process descriptor, readable once the spooler has ended
  while (!spooler.reaped) {
    if (::waitpid(spooler.pid, &spooler.status, WNOHANG) == spooler.pid) {
      spooler.reaped = true;
      break;
    }
    double left = deadline - steadySeconds();
    if (left <= 0) break;
    if (ended < 0) ended = static_cast<int>(::syscall(SYS_pidfd_open, spooler.pid, 0));
    if (ended >= 0) {
      pollfd p{ended, POLLIN, 0};
      ::poll(&p, 1, static_cast<int>(std::ceil(left * 1000)));
    } else {
      // A kernel without process descriptors (before 5.3): look again soon.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  if (ended >= 0) ::close(ended);
  return spooler.reaped;
}

std::vector<std::string> listingExitLines(const ListingReport& report) {
  std::vector<std::string> lines;
  if (report.received) {
    if (report.command)
      lines.push_back("the listing went to the command '" + report.destination.substr(1) + "'");
    else if (report.regularFile)
      lines.push_back("the listing is in " + report.destination +
                      " (read it with: ponder-listing " + quotedForShell(report.destination) + ")");
    else
      lines.push_back("the listing went to " + report.destination);
  }
  if (!report.stopped.empty()) lines.push_back("the listing stopped: " + report.stopped);
  if (!report.openFailure.empty())
    lines.push_back("the listing could not be opened: " + report.openFailure);
  if (!report.leftRunning.empty())
    lines.push_back(report.leftRunning + " had not finished; it was left running");
  return lines;
}

void sayListingExitLines(const ListingReport& report, double seconds) {
  std::string text;
  for (const std::string& line : listingExitLines(report)) text += "ponder: " + line + "\n";
  // A few hundred bytes go into a terminal, pipe or file that is ready for
  // output without blocking.
  pollfd ready{STDERR_FILENO, POLLOUT, 0};
  if (text.empty() || ::poll(&ready, 1, static_cast<int>(seconds * 1000)) != 1 ||
      !(ready.revents & POLLOUT))
    return;
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // standard error has gone: there is nobody left to tell
    done += static_cast<std::size_t>(n);
  }
}

DevicePrinterPort::DevicePrinterPort(ListingDestination destination, ListingReport& report,
                                     std::function<void()> whileBlocked)
    : destination_(std::move(destination)),
      report_(report),
      whileBlocked_(std::move(whileBlocked)) {
  report_.destination = destination_.path;
  report_.command = !destination_.path.empty() && destination_.path[0] == '|';
}

DevicePrinterPort::~DevicePrinterPort() {
  close();
}

void DevicePrinterPort::open() {
  if (report_.command)
    openSpooler();
  else
    openPath();
  report_.openFailure.clear();
}

void DevicePrinterPort::openSpooler() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    throw RuntimeError(kErrorCannotOpen, std::string("pipe: ") + std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
  // The spooler's own chatter would land on the conversation's screen.
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // A process group of its own: the keyboard's Ctrl-C and a hang-up of the
  // terminal end the program, and the spooler still prints what it was given.
  // Signals the program ignores or blocks are the spooler's defaults again.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t signals;
  sigfillset(&signals);
  sigdelset(&signals, SIGKILL);
  sigdelset(&signals, SIGSTOP);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  std::string command = destination_.path.substr(1);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  int rc = posix_spawn(&pid, "/bin/sh", &actions, &attributes, const_cast<char**>(argv), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[0]);
  if (rc != 0) {
    ::close(fds[1]);
    report_.openFailure = "cannot start the spooler: " + std::string(std::strerror(rc));
    throw RuntimeError(kErrorCannotOpen, report_.openFailure);
  }
  fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  fd_ = fds[1];
  written_ = 0;
  spoolers_.push_back({pid});
}

void DevicePrinterPort::openPath() {
  const std::string& path = destination_.path;
  int flags = O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  if (!destination_.chosen) flags |= O_NOFOLLOW;
  // A listing holds a private conversation: a new file is readable by its owner alone.
  int fd = ::open(path.c_str(), flags, 0600);
  auto refuse = [&](const std::string& why) {
    if (fd >= 0) ::close(fd);
    report_.openFailure = why;
    throw RuntimeError(kErrorCannotOpen, why);
  };
  if (fd < 0) {
    int err = errno;
    if (err == ELOOP && !destination_.chosen) refuse(path + " is a symbolic link");
    refuse(path + ": " + std::strerror(err));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) refuse(path + ": " + std::strerror(errno));
  // A file that someone else owns or may write to could be read by them.
  if (S_ISREG(info.st_mode)) {
    if (info.st_uid != ::geteuid()) refuse(path + " belongs to another user");
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) refuse(path + " can be written by others");
  } else if (!destination_.chosen) {
    refuse(path + " is not a regular file");
  }
  report_.regularFile = S_ISREG(info.st_mode);
  fd_ = fd;
}

std::string DevicePrinterPort::spoolerName() const {
  // Built by appending: GCC 12 warns wrongly about a chain of + here.
  std::string name = "'";
  name.append(destination_.path, 1);
  name += '\'';
  return name;
}

bool DevicePrinterPort::spoolerEnded(double seconds) {
  return reap(spoolers_.back(), steadySeconds() + seconds);
}

long DevicePrinterPort::spoolerConsumed() const {
  int unread = 0;
  if (::ioctl(fd_, FIONREAD, &unread) != 0) return -1;
  return written_ - unread;
}

void DevicePrinterPort::spoolerGone() {
  bool ended = spoolerEnded(kGoneWaitSeconds);
  const Spooler& spooler = spoolers_.back();
  long consumed = spoolerConsumed();
  std::string command = spoolerName();
  closeInput();
  closed_ = true;
  if (consumed > 0) report_.received = true;
  // A command the shell cannot run is a destination that cannot be opened.
  if (ended && consumed == 0 && shellCouldNotRun(spooler.status)) {
    report_.openFailure =
        "the shell could not run " + command + " (" + endedText(spooler.status) + ")";
    throw RuntimeError(kErrorCannotOpen, report_.openFailure);
  }
  report_.stopped =
      command + " " + (ended ? endedText(spooler.status) : std::string("stopped reading"));
  throw RuntimeError(kErrorDeviceIo, report_.stopped);
}

void DevicePrinterPort::fail(int number, const std::string& what) {
  // An I/O error is never asked about, so it is said at the end.
  if (number == kErrorDeviceIo) report_.stopped = what;
  if (report_.command || number == kErrorDeviceIo) {
    closeInput();
    closed_ = true;
  }
  throw RuntimeError(number, what);
}

void DevicePrinterPort::write(std::string_view bytes) {
  if (closed_) throw RuntimeError(kErrorDeviceIo, "the listing is closed after a failure");
  if (fd_ < 0) open();
  bool spooler = report_.command;
  if (spooler && spoolerEnded()) spoolerGone();
  // The stall is measured on the clock: signals that cut a wait short do not
  // shorten it.
  double deadline = steadySeconds() + kStallSeconds;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      written_ += n;
      if (!spooler) report_.received = true;
      deadline = steadySeconds() + kStallSeconds;
      continue;
    }
    int err = errno;
    if (n < 0 && err == EINTR) continue;
    if (n < 0 && (err == EAGAIN || err == EWOULDBLOCK)) {
      double left = deadline - steadySeconds();
      if (left <= 0) fail(kErrorDeviceTimeout, "the printer does not answer");
      pollfd p{fd_, POLLOUT, 0};
      ::poll(&p, 1, static_cast<int>(std::ceil(std::min(left, kPollSeconds) * 1000)));
      if (whileBlocked_) whileBlocked_();
      if (spooler && spoolerEnded()) spoolerGone();
      continue;
    }
    if (spooler && n < 0 && err == EPIPE) spoolerGone();
    fail(n < 0 ? errorNumberFor(err) : kErrorDeviceIo,
         "writing " + destination_.path + ": " + (n < 0 ? std::strerror(err) : "nothing written"));
  }
}

void DevicePrinterPort::closeInput() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void DevicePrinterPort::close() {
  bool givenEnd = false;  // the current spooler gets its end of input now
  if (report_.command && fd_ >= 0) {
    if (!spoolerEnded()) {
      givenEnd = true;
    } else {
      // It ended while its input was still open: it stopped early.
      try {
        spoolerGone();
      } catch (const RuntimeError& error) {
        if (error.number() == kErrorCannotOpen) report_.stopped = error.what();
        report_.openFailure.clear();
      }
    }
  }
  closeInput();
  double deadline = steadySeconds() + kFinishWaitSeconds;
  std::string running;
  for (Spooler& spooler : spoolers_) {
    if (!reap(spooler, deadline))
      running += (running.empty() ? "" : ", ") + std::to_string(spooler.pid);
  }
  if (givenEnd) {
    // How the last spooler ends tells whether it took the listing.
    const Spooler& spooler = spoolers_.back();
    if (spooler.reaped && !(WIFEXITED(spooler.status) && WEXITSTATUS(spooler.status) == 0))
      report_.stopped = spoolerName() + " " + endedText(spooler.status);
    else if (written_ > 0)
      report_.received = true;
  }
  if (!running.empty())
    report_.leftRunning = "the spooler " + spoolerName() + " (process " + running + ")";
  spoolers_.clear();
}

}  // namespace ponder
