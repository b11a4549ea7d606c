/*
 * Reads the system's clocks: the date, the time and the seconds since midnight each come from a
 * fresh local reading, so two calls can fall on either side of midnight.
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
  // Both formats fit with their ending zero: the date takes 10 characters, the time 8.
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
  seconds = std::max(0.0, seconds);
  double whole = std::floor(seconds);
  timespec t{};
  t.tv_sec = static_cast<time_t>(whole);
  // tv_nsec must stay below 1000000000 or the waits refuse it; 2.25 gives 2 s and 250000000 ns.
  t.tv_nsec = std::min(999999999L, static_cast<long>((seconds - whole) * 1e9));
  return t;
}

}  // namespace ponder
