#include "hosts/clock/local_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace ponder {
namespace {

// The build asks for a time_t of 64 bits where the C library has one for
// 32-bit systems too, so that the clock still reads after January 2038.
std::tm localAt(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return local;
}

std::string formatted(const char* format, std::time_t when) {
  std::tm t = localAt(when);
  char text[16];
  std::strftime(text, sizeof text, format, &t);
  return text;
}

}  // namespace

std::string localDateText() {
  return localDateText(std::time(nullptr));
}

std::string localDateText(std::time_t when) {
  return formatted("%m-%d-%Y", when);
}

std::string localTimeText() {
  return localTimeText(std::time(nullptr));
}

std::string localTimeText(std::time_t when) {
  return formatted("%H:%M:%S", when);
}

double localSecondsSinceMidnight() {
  std::tm t = localAt(std::time(nullptr));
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
  if (nanoseconds >= 1000000000L) {
    ++t.tv_sec;
    nanoseconds = 0;
  }
  t.tv_nsec = nanoseconds;
  return t;
}

}  // namespace ponder
