#pragma once
// The host's local wall clock in the forms the program shows, for the
// platforms that read the C library's clock (the terminal and the browser),
// and the host's monotonic clock.

#include <time.h>

#include <string>

#include "platform/waiting_platform.h"

namespace ponder {

// MM-DD-YYYY, now or at `when`.
std::string localDateText();
std::string localDateText(time_t when);
// HH:MM:SS on the 24-hour clock, now or at `when`.
std::string localTimeText();
std::string localTimeText(time_t when);
double localSecondsSinceMidnight();

// Seconds on the monotonic clock, which no change of the wall clock moves.
double steadySeconds();

// `seconds` as the system's waits take them: none below 0 (nor for NaN), at
// most kLongestWait, the most a 32-bit time_t holds (a longer wait wakes
// early and waits again), and rounded up to the nanosecond.
inline constexpr double kLongestWait = 2147483647.0;
timespec timespecOf(double seconds);

// The clock half of a host that reads the C library's clocks: hosts derive
// from it and leave the wall clock, and the monotonic one where theirs is the
// system's, to it.
class LocalClockPlatform : public WaitingPlatform {
 public:
  double now() override { return steadySeconds(); }
  std::string dateText() override { return localDateText(); }
  std::string timeText() override { return localTimeText(); }
  double secondsSinceMidnight() override { return localSecondsSinceMidnight(); }
};

}  // namespace ponder
