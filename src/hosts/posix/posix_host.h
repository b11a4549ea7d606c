#pragma once
// What the screen host and the line host share on a POSIX system: the C
// library's clocks, the screen model, the listing through a
// DevicePrinterPort, the signals that end the program, and its last words
// when one of them does.

#include <termios.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hosts/posix/device_printer_port.h"
#include "hosts/clock/local_clock.h"
#include "hosts/posix/output_writer.h"
#include "hosts/posix/signal_flags.h"
#include "platform/screen.h"

namespace ponder {

class PosixHost : public LocalClockPlatform {
 public:
  // Closes the listing (a spooler gets its end of input); then a signal that
  // was caught to end the program ends it by its default action, after
  // `lastWords()` is said on standard error.
  ~PosixHost() override;
  PosixHost(const PosixHost&) = delete;
  PosixHost& operator=(const PosixHost&) = delete;

  Screen& screen() override { return screen_; }
  Printer& printer() override { return *printer_; }

  // Writes what the host still holds for its output, once the conversation
  // is over; throws ProgramExit when that cannot be written whole.
  virtual void finish() {}

 protected:
  // Catches `caught` (write signals ignored) and asks the kernel for
  // pauses of their own length. Nothing of the listing is opened until it is
  // written; `whileListingBlocked` runs while its destination takes nothing,
  // so that the host can act on signals. `report` must outlive the host.
  PosixHost(const std::vector<int>& caught, const ListingDestination& listing,
            ListingReport& report, std::function<std::string()> lastWords,
            std::function<void()> whileListingBlocked);

  // Throws ProgramExit(128 + the signal) once a signal that ends the program
  // has come.
  void endIfSignalled() const;

  // After a write to `where` ("the terminal", "the output") that was not
  // all taken nor given up: throws ProgramExit(1) that says whether the
  // reader has gone or what failed (an ending signal's ProgramExit first).
  void endAfterWrite(Written written, int error, const std::string& where) const;

  // Puts `saved` back on the terminal `fd`; says on standard error when it
  // cannot, unless the terminal has gone away.
  static void restoreTerminalSettings(int fd, const termios& saved);

  Screen screen_;
  SignalFlags signals_;

 private:
  std::unique_ptr<Printer> printer_;
  std::function<std::string()> lastWords_;
};

}  // namespace ponder
