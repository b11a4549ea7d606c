/*
 * Reads the wall clock afresh for each date, time or seconds-since-midnight request, so two calls
 * can straddle midnight; elapsed time comes from the steady clock, which clock changes don't move.
 */
#include "hosts/posix/local_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace ponder {
namespace {

std::tm localNow() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

std::string formatted(const char* format) {
  std::tm t = localNow();
  // Room for the longer format, the date's 10 characters and a null; strftime leaves the array
  // unspecified when the result doesn't fit.
  char text[16];
  std::strftime(text, sizeof text, format, &t);
  return text;
}

}  // namespace

std::string localDateText() {
  return formatted("%m-%d-%Y");
}

std::string localTimeText() {
  return formatted("%H:%M:%S");
}

double localSecondsSinceMidnight() {
  std::tm t = localNow();
  return t.tm_hour * 3600.0 + t.tm_min * 60.0 + t.tm_sec;
}

double steadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

timespec timespecOf(double seconds) {
  // Rounded up to the nanosecond, so that a wait of that long ends no sooner.
  seconds = seconds > 0 ? std::min(seconds, kLongestWait) : 0.0;
  double whole = std::floor(seconds);
  auto nanoseconds = static_cast<long>(std::ceil((seconds - whole) * 1e9));
  timespec t{};
  t.tv_sec = static_cast<time_t>(whole);
  // Rounding up can reach a whole second: 0.9999999999 gives 1000000000, carried into 1 s and 0 ns
  // because tv_nsec must stay below that.
  if (nanoseconds >= 1000000000L) {
    ++t.tv_sec;
    nanoseconds = 0;
  }
  t.tv_nsec = nanoseconds;
  return t;
}

}  // namespace ponder
