/*
 * Simulates a host entirely in memory, with scripted keys, a printer that records or fails on
 * demand, and a clock counted in ticks. A wait begins in startWait, readyKey hands over a key once
 * it is due, and block jumps the clock to the next event instead of sleeping. The date and time
 * are derived from that same clock, so a scripted run gives the same results however fast it
 * executes.
 */
#include "hosts/memory/memory_platform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/errors.h"

namespace ponder {
namespace {

std::unique_ptr<MemoryPrinterPort> makePort(MemoryPrinterPort*& keep) {
  auto port = std::make_unique<MemoryPrinterPort>();
  // The caller owns the port; the raw pointer kept beside it is valid only as long as that owner
  // lives.
  keep = port.get();
  return port;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long daysFromCivil(int y, int m, int d) {
  // Years are counted from March, which puts the leap day last. 2001-03-07 gives era 5, year 1 of
  // the era and day 6 of the year, so 5 * 146097 + 371 - 719468 = 11388.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of daysFromCivil: 11388 gives back 2001-03-07. January and February belong to the
// March-based year before, hence the 1 added to y for them.
void civilFromDays(long z, int& y, int& m, int& d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

}  // namespace

void MemoryPrinterPort::write(std::string_view bytes) {
  // A negative failCount_ fails without end, a positive one counts down to 0 and then writes
  // succeed again. A failed write stores none of its bytes.
  if (failNumber_ != 0 && failCount_ != 0) {
    if (failCount_ > 0) --failCount_;
    ++failedWrites_;
    throw RuntimeError(failNumber_, "printer failure");
  }
  bytes_.append(bytes);
}

MemoryPlatform::MemoryPlatform() : printer_(makePort(printerPort_)) {
  setWallClock(2001, 3, 7, 13, 7, 0);
}

MemoryPlatform::Ticks MemoryPlatform::ticksOf(double seconds) {
  // Scaling by a power of two is exact, and so is the ceiling of the result.
  double ticks = std::ceil(std::max(0.0, seconds) * kTicksPerSecond);
  // Converting a double too large for the integer type is undefined, so huge and infinite times
  // become kNever.
  return ticks < 0x1p62 ? static_cast<Ticks>(ticks) : kNever;
}

void MemoryPlatform::pressKey(std::string key, double delay) {
  keys_.push_back({std::move(key), ticksOf(delay)});
}

void MemoryPlatform::typeLine(std::string_view text, double perKey, double firstDelay) {
  bool first = true;
  for (char c : text) {
    pressKey(std::string(1, c), first ? firstDelay : perKey);
    first = false;
  }
  // Enter ends the line; for an empty text it is the first key and takes firstDelay.
  pressKey(std::string(1, keys::kEnter), first ? firstDelay : perKey);
}

std::string MemoryPlatform::takeKey() {
  std::string key = std::move(keys_.front().key);
  keys_.pop_front();
  // The next key's delay is timed from a new wait. The queue must not be empty here.
  waitStart_ = -1;
  return key;
}

void MemoryPlatform::discardTypedKeys() {
  // Drops keys that have no delay or are already due, and stops at the first still to come, so
  // later scripted answers survive.
  while (!keys_.empty() && (keys_.front().delay == 0 || (waitStart_ >= 0 && now_ >= keyDue()))) {
    keys_.pop_front();
    waitStart_ = -1;
  }
}

void MemoryPlatform::startWait(double deadline, bool forKey) {
  if (!forKey) return;
  // The observer runs before the queue is tested, so a key it adds is timed from this moment.
  if (waitStart_ < 0 && observer_) observer_(*this);
  if (waitStart_ < 0 && !keys_.empty()) waitStart_ = now_;
  waitDeadline_ = deadline;
}

std::string MemoryPlatform::readyKey(bool forKey) {
  if (!forKey || keys_.empty()) return {};
  if (waitStart_ < 0) waitStart_ = now_;
  return now_ >= keyDue() ? takeKey() : std::string();
}

void MemoryPlatform::block(double wake, bool forKey) {
  Ticks until = ticksOf(wake);
  if (forKey) {
    // With no key left and no deadline nothing could end the wait, so the program ends instead of
    // hanging.
    if (keys_.empty() && std::isinf(waitDeadline_)) throw ProgramExit(1, "end of scripted input");
    if (!keys_.empty()) until = std::min(until, keyDue());
  }
  if (until == kNever) throw ProgramExit(1, "a wait without end");
  if (until <= now_) return;
  // Only pauses count as slept time, not waits for a key.
  if (!forKey) slept_ += until - now_;
  now_ = until;
}

void MemoryPlatform::setWallClock(int year, int month, int day, int hour, int minute, int second) {
  double secondsNow = hour * 3600.0 + minute * 60.0 + second;
  double total =
      static_cast<double>(daysFromCivil(year, month, day)) * 86400.0 + secondsNow - now();
  // Holds the date and seconds at tick zero. Setting 13:07:00 (47220) when now() is 50000 gives
  // -2780, which is 83620 on the day before.
  wallDays_ = static_cast<long>(std::floor(total / 86400.0));
  wallSecondsAtZero_ = total - static_cast<double>(wallDays_) * 86400.0;
}

double MemoryPlatform::secondsSinceMidnight() {
  return std::floor(std::fmod(wallSecondsAtZero_ + now(), 86400.0));
}

std::string MemoryPlatform::dateText() {
  // Whole days passed since tick zero carry the date over midnight: 83620 + 50000 is one day and
  // 47220 seconds.
  long days = wallDays_ + static_cast<long>(std::floor((wallSecondsAtZero_ + now()) / 86400.0));
  int y = 0, m = 0, d = 0;
  civilFromDays(days, y, m, d);
  char text[48];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", m, d, y);
  return text;
}

std::string MemoryPlatform::timeText() {
  auto total = static_cast<long>(secondsSinceMidnight());
  char text[48];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  return text;
}

}  // namespace ponder
