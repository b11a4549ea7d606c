// The C library's wall clock in the forms the closing notice shows, and the
// waits' time-outs in the form the system takes them.

#include "hosts/clock/local_clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

namespace ponder {
namespace {

// Past January 2038, where a time_t of 32 bits ends, the date and time still
// read as they are: the build asks for 64 bits wherever the C library has them.
TEST(LocalClock, DatesAfter2038ReadAsThemselves) {
  const char* zone = std::getenv("TZ");
  const std::optional<std::string> saved = zone ? std::optional<std::string>(zone) : std::nullopt;
  setenv("TZ", "UTC0", 1);
  tzset();
  const std::time_t march2040 = 2214251130;  // 2040-03-01 21:45:30 UTC
  EXPECT_EQ(localDateText(march2040), "03-01-2040");
  EXPECT_EQ(localTimeText(march2040), "21:45:30");
  EXPECT_EQ(localDateText(0), "01-01-1970");
  if (saved)
    setenv("TZ", saved->c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

// A wait rounded down would wake before its deadline and find nothing due,
// then wait again for nothing: the time-out is never below the seconds asked.
TEST(LocalClock, TimeOutsRoundUpToTheNanosecondAndStayInRange) {
  struct Case {
    double seconds;
    long long whole;
    long nanoseconds;
  } cases[] = {
      {0, 0, 0},
      {-1, 0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0},
      {1.5, 1, 500000000},
      {1e-10, 0, 1},
      {2.0000000001, 2, 1},
      {0.9999999999, 1, 0},
      {1e12, 2147483647, 0},
      {std::numeric_limits<double>::infinity(), 2147483647, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    timespec t = timespecOf(c.seconds);
    EXPECT_EQ(static_cast<long long>(t.tv_sec), c.whole);
    EXPECT_EQ(t.tv_nsec, c.nanoseconds);
  }
}

}  // namespace
}  // namespace ponder
