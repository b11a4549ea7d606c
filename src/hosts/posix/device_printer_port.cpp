#include "hosts/posix/device_printer_port.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "hosts/clock/local_clock.h"
#include "platform/errors.h"

namespace ponder {
namespace {

// Waits for the output are cut into slices of at most this length, so that whileBlocked_ and the
// check on the spooler still run while nothing is taken.
constexpr double kPollSeconds = 0.1;
// A spooler that closed its input is given this long to report how it ended.
constexpr double kGoneWaitSeconds = 1;

int errorNumberFor(int err) {
  if (err == ENOSPC || err == EDQUOT || err == EFBIG) return kErrorOutOfPaper;
  return kErrorDeviceIo;
}

}  // namespace

DevicePrinterPort::DevicePrinterPort(ListingDestination destination, ListingReport& report,
                                     std::function<void()> whileBlocked, PortPatience patience)
    : destination_(std::move(destination)),
      report_(report),
      whileBlocked_(std::move(whileBlocked)),
      patience_(patience) {
  report_.destination = destination_.path;
  report_.command = destination_.command();
}

DevicePrinterPort::~DevicePrinterPort() {
  close();
}

void DevicePrinterPort::open() {
  try {
    if (report_.command) {
      spoolers_.push_back(startSpooler(destination_.path.substr(1), fd_));
      written_ = 0;
    } else {
      OpenedPath opened = openListingPath(destination_);
      fd_ = opened.fd;
      report_.regularFile = opened.regularFile;
      createdEmpty_ = opened.created;
    }
  } catch (const RuntimeError& error) {
    report_.openFailure = error.what();
    throw;
  }
  report_.openFailure.clear();
}

std::string DevicePrinterPort::spoolerName() const {
  // Built by appending: GCC 12 warns wrongly about a chain of + here.
  std::string name = "'";
  name.append(destination_.path, 1);
  name += '\'';
  return name;
}

bool DevicePrinterPort::spoolerEnded(double seconds) {
  return reapSpooler(spoolers_.back(), steadySeconds() + seconds);
}

long DevicePrinterPort::spoolerConsumed() const {
  int unread = 0;
  // Bytes unread in the pipe were written but not consumed: 100 written with 30 unread gives 70.
  // The -1 for an unknown count passes neither test in spoolerGone(), so nothing is concluded from
  // it.
  if (::ioctl(fd_, FIONREAD, &unread) != 0) return -1;
  return written_ - unread;
}

void DevicePrinterPort::spoolerGone() {
  bool ended = spoolerEnded(kGoneWaitSeconds);
  const Spooler& spooler = spoolers_.back();
  // Has to be asked before closeInput(), which gives up the descriptor the count is read from.
  long consumed = spoolerConsumed();
  std::string command = spoolerName();
  closeInput();
  closed_ = true;
  if (consumed > 0) report_.received = true;
  // A command the shell cannot run is a destination that cannot be opened.
  if (ended && consumed == 0 && shellCouldNotRun(spooler.status)) {
    report_.openFailure =
        "the shell could not run " + command + " (" + spoolerEndedText(spooler.status) + ")";
    throw RuntimeError(kErrorCannotOpen, report_.openFailure);
  }
  report_.stopped =
      command + " " + (ended ? spoolerEndedText(spooler.status) : std::string("stopped reading"));
  throw RuntimeError(kErrorDeviceIo, report_.stopped);
}

// Does not return. A file that is full or does not answer stays open, so a later write can go on;
// for a spooler, or on a device I/O error, the input is closed and closed_ is set.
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
  double deadline = steadySeconds() + patience_.stallSeconds;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      written_ += n;
      createdEmpty_ = false;
      if (!spooler) report_.received = true;
      deadline = steadySeconds() + patience_.stallSeconds;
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
  if (fd_ < 0) return;
  // A file made for a listing that never took a byte (the first write
  // failed) is not left behind.
  if (createdEmpty_) removeIfStillEmpty(destination_.path, fd_);
  createdEmpty_ = false;
  ::close(fd_);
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
        // At the close, a command that could not be run is told as the reason the listing stopped,
        // and openFailure is cleared so that it is not reported twice.
        if (error.number() == kErrorCannotOpen) report_.stopped = error.what();
        report_.openFailure.clear();
      }
    }
  }
  closeInput();
  // One deadline serves all the spoolers, so finishSeconds bounds the whole wait and not the wait
  // for each.
  double deadline = steadySeconds() + patience_.finishSeconds;
  std::string running;
  for (Spooler& spooler : spoolers_) {
    if (!reapSpooler(spooler, deadline))
      running += (running.empty() ? "" : ", ") + std::to_string(spooler.pid);
  }
  if (givenEnd) {
    // How the last spooler ends tells whether it took the listing.
    const Spooler& spooler = spoolers_.back();
    // A non-zero exit or an end by a signal is reported as a stop; an exit with 0, or a spooler
    // still running, counts as received if anything was written.
    if (spooler.reaped && !(WIFEXITED(spooler.status) && WEXITSTATUS(spooler.status) == 0))
      report_.stopped = spoolerName() + " " + spoolerEndedText(spooler.status);
    else if (written_ > 0)
      report_.received = true;
  }
  if (!running.empty())
    report_.leftRunning = "the spooler " + spoolerName() + " (process " + running + ")";
  // With the list empty and fd_ at -1, a second close(), such as the destructor's, changes nothing
  // in the report.
  spoolers_.clear();
}

}  // namespace ponder
