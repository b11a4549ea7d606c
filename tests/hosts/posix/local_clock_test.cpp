// The waits' time-outs in the form the system takes them.

#include "hosts/posix/local_clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ponder {
namespace {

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
