#pragma once
// The real terminal: the screen model drawn through terminfo, raw keys decoded
// from the terminal's bytes, the listing through a DevicePrinterPort, the
// system clock. The terminal is restored when the object goes away.

#include <termios.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/device_printer_port.h"
#include "platform/key_decoder.h"
#include "platform/platform.h"
#include "platform/terminal_renderer.h"

namespace ponder {

// Standard input and output are not a terminal the program can run on.
class TerminalUnsuitable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TerminalPlatform : public Platform {
 public:
  // Takes over the terminal on standard input and output. Throws
  // TerminalUnsuitable when they are not a terminal of at least 80 x 24.
  // `report` tells how the listing fared; it must outlive the platform.
  TerminalPlatform(const ListingDestination& printer, ListingReport& report);
  ~TerminalPlatform() override;
  TerminalPlatform(const TerminalPlatform&) = delete;
  TerminalPlatform& operator=(const TerminalPlatform&) = delete;

  Screen& screen() override { return screen_; }
  Printer& printer() override { return *printer_; }
  void discardTypedKeys() override;
  std::string waitKey(double deadline) override;
  double now() override;
  void sleepUntil(double deadline) override;
  std::string dateText() override;
  std::string timeText() override;
  double secondsSinceMidnight() override;
  void startTimer(std::function<void()> handler) override;
  void stopTimer() override { timerHandler_ = nullptr; }

  // Draws the screen now.
  void present();

 private:
  // Waits until `deadline`, a key (when `forKey`), or a timer tick (when not).
  std::string waitFor(double deadline, bool forKey);
  void readInput();
  void actOnSignals();
  void enterRawMode();
  void leaveRawMode();
  void suspend();
  void querySize();

  Screen screen_;
  std::unique_ptr<Printer> printer_;
  TerminalRenderer renderer_;
  KeyDecoder decoder_;
  termios saved_{};
  bool raw_ = false;
  int rows_ = 24;
  int columns_ = 80;
  double lastInputAt_ = 0;
  std::function<void()> timerHandler_;
  double timerDue_ = 0;
};

}  // namespace ponder
