#include "hosts/posix/posix_host.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#if PONDER_HAVE_TIMERSLACK
#include <sys/prctl.h>
#endif

#include "hosts/posix/standard_error.h"
#include "platform/errors.h"

namespace ponder {
namespace {

std::vector<int> withWriteSignalsIgnored(const std::vector<int>& caught) {
  ignoreWriteSignals();
  return caught;
}

// The kernel may wake a sleeper up to its timer slack (50 us by default on
// Linux) late, to gather wake-ups; the pauses want their own length. Where
// there is no such setting, or the kernel refuses, the pauses run that much long.
void lessenTimerSlack() {
#if PONDER_HAVE_TIMERSLACK
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

}  // namespace

PosixHost::PosixHost(const std::vector<int>& caught, const ListingDestination& listing,
                     ListingReport& report, std::function<std::string()> lastWords,
                     std::function<void()> whileListingBlocked)
    : signals_(withWriteSignalsIgnored(caught)),
      printer_(std::make_unique<Printer>(
          std::make_unique<DevicePrinterPort>(listing, report, std::move(whileListingBlocked)))),
      lastWords_(std::move(lastWords)) {
  lessenTimerSlack();
}

PosixHost::~PosixHost() {
  // The listing is written through already; closing hands a spooler its end.
  printer_.reset();
  if (int number = signals_.endingSignal(); number != 0) endBySignalSaying(number, lastWords_);
}

void PosixHost::endIfSignalled() const {
  if (int number = signals_.endingSignal(); number != 0) throw ProgramExit(128 + number);
}

void PosixHost::endAfterWrite(Written written, int error, const std::string& where) const {
  endIfSignalled();
  if (written == Written::Gone) throw ProgramExit(1, where + " has closed");
  throw ProgramExit(1, "cannot write to " + where + ": " + std::strerror(error));
}

void PosixHost::restoreTerminalSettings(int fd, const termios& saved) {
  // A terminal that has gone away (EIO) has nothing left to restore.
  if (tcsetattr(fd, TCSANOW, &saved) != 0 && errno != EIO)
    std::fprintf(stderr, "ponder: cannot restore the terminal's settings: %s\n",
                 std::strerror(errno));
}

}  // namespace ponder
