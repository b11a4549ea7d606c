/*
 * Checks which texts escapeDelayFrom turns into seconds and which give 0.1 instead.
 */
#include "hosts/terminal/terminal_platform.h"

#include <gtest/gtest.h>

namespace ponder {
namespace {

TEST(TerminalPlatform, EscapeDelayIsTakenOnlyFromAWholeNumberOfMilliseconds) {
  // Milliseconds become seconds, so "250" gives 0.25; 60000 is the largest taken, and 60001 gives
  // 0.1.
  struct Case {
    const char* text;
    double seconds;
  } cases[] = {
      {nullptr, 0.1}, {"", 0.1},     {"0", 0},    {"250", 0.25},  {"60000", 60},
      {"junk", 0.1},  {"25ms", 0.1}, {"-5", 0.1}, {"60001", 0.1}, {"99999999999999999999", 0.1},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(escapeDelayFrom(c.text), c.seconds) << (c.text ? c.text : "(not set)");
}

}  // namespace
}  // namespace ponder
