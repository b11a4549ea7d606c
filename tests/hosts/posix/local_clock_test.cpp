// The C library's wall clock in the forms the closing notice shows.

#include "hosts/posix/local_clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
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

}  // namespace
}  // namespace ponder
