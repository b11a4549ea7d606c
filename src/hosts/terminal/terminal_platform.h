#pragma once
// The real terminal: the screen model drawn through terminfo, raw keys decoded
// from the terminal's bytes by the locale's character set; the listing, the
// signals and the clock are the POSIX host's. The terminal is restored when the
// object goes away, and after it has been restored a terminating signal that
// was caught ends the program by that signal's default action.

#include <termios.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "hosts/posix/posix_host.h"
#include "hosts/terminal/terminal_renderer.h"
#include "hosts/posix/key_decoder.h"

namespace ponder {

// Standard input and output are not a terminal the program can run on.
class TerminalUnsuitable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How long a lone ESC waits for the rest of a key's sequence, in seconds,
// from ESCDELAY's `text` (milliseconds; null where it is not set): 0.1 unless
// it is a whole number from 0 to 60000.
double escapeDelayFrom(const char* text);

class TerminalPlatform : public PosixHost {
 public:
  // Takes over the terminal on standard input and output, taking the
  // character set from the locale (LC_CTYPE). Throws TerminalUnsuitable when
  // they are not a terminal of at least 80 x 24 that can move the cursor.
  // `report` tells how the listing fared; it must outlive the platform. When
  // a signal ends the program, the platform writes `lastWords()` on standard
  // error itself before the signal takes its course.
  TerminalPlatform(const ListingDestination& listing, ListingReport& report,
                   std::function<std::string()> lastWords = {});
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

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
  bool enterRawMode(int when);
  void leaveRawMode();
  void suspend();
  void resume();
  void querySize();
  // Writes what the renderer built. It waits while the terminal takes nothing,
  // but never past a signal that ends the program; once `leaving`, not past
  // a short bound either, and it never throws.
  void writeOut(bool leaving);

  TerminalRenderer renderer_;
  KeyDecoder decoder_;
  int out_ = -1;    // the terminal opened for this program's writes alone
  int clock_ = -1;  // a timer descriptor for the waits, -1 when there is none
  std::string unwritten_;
  termios saved_{};
  bool raw_ = false;
  int rows_ = 24;
  int columns_ = 80;
  double escapeDelay_ = 0.1;
  double sequenceEndsAt_ = 0;  // a key sequence not complete by then is none
};

}  // namespace ponder
