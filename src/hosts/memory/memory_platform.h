#pragma once
// The in-memory platform for tests: the screen model read as text, scripted
// keys on a settable clock, captured printer bytes with injectable failures.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "platform/waiting_platform.h"

namespace ponder {

// Printer bytes kept in memory. A failure set with failWith() makes the next
// `count` writes (every write, for a negative count) throw that error number.
class MemoryPrinterPort : public PrinterPort {
 public:
  void write(std::string_view bytes) override;
  void failWith(int number, int count = -1) {
    failNumber_ = number;
    failCount_ = count;
  }
  void clearFailure() { failNumber_ = 0; }
  const std::string& bytes() const { return bytes_; }
  void clearBytes() { bytes_.clear(); }
  int failedWrites() const { return failedWrites_; }
  // Each new listing (the listing question's yes, "print on") is counted.
  void newListing() override { ++newListings_; }
  int newListings() const { return newListings_; }

 private:
  std::string bytes_;
  int failNumber_ = 0;
  int failCount_ = 0;
  int failedWrites_ = 0;
  int newListings_ = 0;
};

class MemoryPlatform : public WaitingPlatform {
 public:
  MemoryPlatform();

  // Queues one key that the user presses `delay` seconds after the program
  // starts waiting for it (0: it is already typed ahead).
  void pressKey(std::string key, double delay = 0.0);
  // Queues each character of `text`, `perKey` seconds apart, then Enter.
  void typeLine(std::string_view text, double perKey = 0.0, double firstDelay = 0.0);
  std::size_t pendingKeys() const { return keys_.size(); }

  // Sets the local wall clock at the current monotonic time.
  void setWallClock(int year, int month, int day, int hour, int minute, int second);

  // Called when the program starts waiting for its next key, before that key
  // is taken; the observer may queue more keys or inject printer failures.
  void onWait(std::function<void(MemoryPlatform&)> observer) { observer_ = std::move(observer); }

  MemoryPrinterPort& printerPort() { return *printerPort_; }
  double sleptSeconds() const { return secondsOf(slept_); }

  Screen& screen() override { return screen_; }
  Printer& printer() override { return printer_; }
  // Drops the keys typed ahead (queued with no delay); keys due later stay.
  void discardTypedKeys() override;
  double now() override { return secondsOf(now_); }
  std::string dateText() override;
  std::string timeText() override;
  double secondsSinceMidnight() override;

 protected:
  // A key is ready once its delay has passed since the wait for it began. The
  // clock moves on to the wake-up or the next key, whichever comes first; a
  // wait for a key with no deadline and nothing left in the script ends the
  // program, as a closed keyboard does.
  void startWait(double deadline, bool forKey) override;
  std::string readyKey(bool forKey) override;
  void block(double wake, bool forKey) override;

 private:
  // The clock counts whole ticks of 2^-40 s: every sum and comparison of
  // times is exact, and a tick count and its seconds convert both ways
  // without loss, so a clock moved to a key's due time or a wake-up is at
  // it, whatever precision the floating-point unit computes in (x87's 80
  // bits keep a sum of doubles that the double it is stored in does not).
  using Ticks = std::int64_t;
  static constexpr double kTicksPerSecond = 1099511627776.0;  // 2^40
  // The first tick at or after `seconds` (kNever from 2^22 s, some 48 days).
  static Ticks ticksOf(double seconds);
  static double secondsOf(Ticks ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }
  static constexpr Ticks kNever = INT64_MAX;

  struct ScriptedKey {
    std::string key;
    Ticks delay;
  };
  std::string takeKey();
  Ticks keyDue() const {
    Ticks delay = keys_.front().delay;
    return delay == kNever ? kNever : waitStart_ + delay;
  }

  Screen screen_;
  MemoryPrinterPort* printerPort_;
  Printer printer_;
  std::deque<ScriptedKey> keys_;
  Ticks waitStart_ = -1;     // when the program began waiting for the next key
  double waitDeadline_ = 0;  // the deadline of the wait for a key under way
  Ticks now_ = 0;
  Ticks slept_ = 0;
  long wallDays_ = 0;             // days since 1970-01-01 at monotonic 0
  double wallSecondsAtZero_ = 0;  // seconds since midnight at monotonic 0
  std::function<void(MemoryPlatform&)> observer_;
};

}  // namespace ponder
