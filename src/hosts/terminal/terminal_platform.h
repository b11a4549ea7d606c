#pragma once
// The real terminal: the screen model drawn through terminfo, raw keys decoded
// from the terminal's bytes by the locale's character set, the listing through
// a DevicePrinterPort, the system clock. The terminal is restored when the
// object goes away, and after it has been restored a terminating signal that
// was caught ends the program by that signal's default action.

#include <termios.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "hosts/posix/local_clock.h"
#include "hosts/terminal/device_printer_port.h"
#include "hosts/terminal/signal_flags.h"
#include "hosts/terminal/terminal_renderer.h"
#include "platform/key_decoder.h"
#include "platform/waiting_platform.h"

namespace ponder {

// Standard input and output are not a terminal the program can run on.
class TerminalUnsuitable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TerminalPlatform : public LocalClockPlatform {
 public:
  // Takes over the terminal on standard input and output, taking the
  // character set from the locale (LC_CTYPE). Throws TerminalUnsuitable when
  // they are not a terminal of at least 80 x 24 that can move the cursor.
  // `report` tells how the listing fared; it must outlive the platform. When
  // a signal ends the program, the platform writes `lastWords()` on standard
  // error itself before the signal takes its course.
  TerminalPlatform(const ListingDestination& printer, ListingReport& report,
                   std::function<std::string()> lastWords = {});
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  Screen& screen() override { return screen_; }
  Printer& printer() override { return *printer_; }
  void discardTypedKeys() override;

  // Draws the screen now.
  void present();

 protected:
  void startWait(double deadline, bool forKey) override;
  std::string readyKey(bool forKey) override;
  void block(double wake, bool forKey) override;

 private:
  // Sleeps until input or a signal comes or the clock reaches `deadline`
  // (to the nanosecond); true when input is waiting.
  bool waitForInput(double deadline);
  void readInput();
  void discardDecodedKeys();
  // The window is too small for the screen: a notice stands instead.
  bool tooSmall() const;
  void actOnSignals();
  // The first signal caught that ends the program, 0 when none.
  int endingSignal() const;
  // Throws ProgramExit when a signal that ends the program has come.
  void endIfSignalled();
  bool enterRawMode(int when);
  void leaveRawMode();
  void suspend();
  void resume();
  void querySize();
  // Writes what the renderer built. It waits while the terminal takes nothing,
  // but never past a signal that ends the program; once `leaving`, not past
  // a short bound either, and it never throws.
  void writeOut(bool leaving);

  Screen screen_;
  TerminalRenderer renderer_;
  KeyDecoder decoder_;
  SignalFlags signals_;
  std::unique_ptr<Printer> printer_;
  std::function<std::string()> lastWords_;
  int out_ = -1;    // the terminal opened for this program's writes alone
  int clock_ = -1;  // a timer descriptor for the waits, -1 when there is none
  std::string unwritten_;
  termios saved_{};
  bool raw_ = false;
  int rows_ = 24;
  int columns_ = 80;
  double escapeDelay_ = 0.1;
  double lastInputAt_ = 0;
};

}  // namespace ponder
