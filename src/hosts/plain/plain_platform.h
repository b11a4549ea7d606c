#pragma once
// The conversation in lines, for a screen reader on a plain terminal, a pipe,
// a file or an editor's shell buffer. The screen model is kept but never
// drawn: its lines go to standard output once each (the narrator's
// transcript), flushed line by line, with no escape sequence; whole lines
// come from standard input, on a terminal in its own line mode, so that its
// erase, kill and word-erase keys edit them and it echoes them itself. The
// signals, the listing and the clock are the terminal host's.

#include <termios.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "hosts/terminal/device_printer_port.h"
#include "hosts/terminal/signal_flags.h"
#include "platform/line_keys.h"
#include "platform/platform.h"
#include "platform/screen_narrator.h"

namespace ponder {

class PlainPlatform : public Platform {
 public:
  // Takes standard input and output as they are, a terminal in its line mode
  // (set so if it is not, and restored at the end), taking the character set
  // from the locale. Throws std::runtime_error when a terminal's settings
  // cannot be read or set. `report` tells how the listing fared; it must
  // outlive the platform. A signal that ends the program ends it once the
  // platform has gone, after the lines about the listing.
  PlainPlatform(const ListingDestination& printer, ListingReport& report);
  ~PlainPlatform() override;
  PlainPlatform(const PlainPlatform&) = delete;
  PlainPlatform& operator=(const PlainPlatform&) = delete;

  Screen& screen() override { return screen_; }
  Printer& printer() override { return *printer_; }
  // On a terminal, drops the lines typed ahead; from a pipe or a file every
  // line is an answer given in advance, and none is dropped.
  void discardTypedKeys() override;
  // The keys of the next line; throws ProgramExit when the input has ended.
  std::string waitKey(double deadline) override;
  bool keysComeByLine() const override { return true; }
  double now() override;
  void sleepUntil(double deadline) override;
  std::string dateText() override;
  std::string timeText() override;
  double secondsSinceMidnight() override;
  void startTimer(std::function<void()> handler) override;
  void stopTimer() override { timerHandler_ = nullptr; }

 private:
  // Waits until `deadline`, a key (when `forKey`), or a timer tick (when not).
  std::string waitFor(double deadline, bool forKey);
  // Blocks until input is waiting (when `forInput`), a signal has come or
  // the clock reaches `deadline`; true when input is waiting.
  bool waitForInput(double deadline, bool forInput);
  void readInput();
  void endIfSignalled();
  // Writes the lines completed since the last look.
  void present(bool waitingForKey);
  // Writes `cp437` in the locale's character set. It waits while the output
  // takes nothing, but never past a signal that ends the program; once
  // `leaving`, not past a short bound either, and it never throws.
  void writeOut(std::string_view cp437, bool leaving);
  void restoreTerminal();

  Screen screen_;
  ScreenNarrator narrator_;
  LineKeys lines_;
  SignalFlags signals_;
  std::unique_ptr<Printer> printer_;
  const ListingReport& report_;
  bool inputIsTerminal_ = false;
  bool echoAnswers_ = false;  // the input does not echo what it gives
  bool atLineStart_ = true;   // the next key is the first of a line
  bool inputEnded_ = false;
  int out_ = -1;
  bool ownOut_ = false;  // out_ was opened for this program's writes alone
  termios saved_{};
  bool settingsChanged_ = false;
  std::function<void()> timerHandler_;
  double timerDue_ = 0;
};

}  // namespace ponder
