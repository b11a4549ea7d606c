// The in-memory platform's clock: keys, the timer and the date it drives.

#include "hosts/memory/memory_platform.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/errors.h"

namespace ponder {
namespace {

TEST(MemoryPlatform, ClockDrivesKeysTimerAndDate) {
  MemoryPlatform platform;
  platform.setWallClock(2026, 12, 31, 23, 59, 59);
  EXPECT_EQ(platform.dateText(), "12-31-2026");
  EXPECT_EQ(platform.timeText(), "23:59:59");
  int ticks = 0;
  platform.startTimer([&] { ++ticks; });
  platform.sleepUntil(platform.now() + 5);  // returns early at the first tick
  EXPECT_EQ(ticks, 1);
  EXPECT_DOUBLE_EQ(platform.now(), 1.0);
  EXPECT_EQ(platform.dateText(), "01-01-2027");
  EXPECT_EQ(platform.timeText(), "00:00:00");
  platform.stopTimer();
  platform.pressKey("a", 2.0);
  EXPECT_EQ(platform.waitKey(platform.now() + 1.0), "");
  EXPECT_EQ(platform.waitKey(kForever), "a");
  EXPECT_DOUBLE_EQ(platform.now(), 3.0);
}

TEST(MemoryPlatform, TimerTicksWhileWaitingForAKey) {
  MemoryPlatform platform;
  std::vector<double> ticks;
  platform.startTimer([&] { ticks.push_back(platform.now()); });
  platform.pressKey("a", 2.5);
  EXPECT_EQ(platform.waitKey(kForever), "a");
  EXPECT_EQ(ticks, (std::vector<double>{1.0, 2.0}));
  EXPECT_DOUBLE_EQ(platform.now(), 2.5);
  EXPECT_DOUBLE_EQ(platform.sleptSeconds(), 0.0);
  EXPECT_THROW(platform.waitKey(kForever), ProgramExit);  // the script has ended
}

// Times of no exact binary value: a key due at the wait's start plus its delay
// comes, and a wait ends at its deadline, however the sums are rounded (x87
// arithmetic keeps them wider than the double they are stored in).
TEST(MemoryPlatform, WaitsEndAtTimesOfNoExactBinaryValue) {
  for (double start : {0.1, 0.7, 1.1}) {
    for (double delay : {0.2, 0.3, 0.7}) {
      SCOPED_TRACE(testing::Message() << start << " + " << delay);
      MemoryPlatform platform;
      platform.sleepUntil(start);
      platform.pressKey("a", delay);
      EXPECT_EQ(platform.waitKey(kForever), "a");
      EXPECT_NEAR(platform.now(), start + delay, 1e-9);
      double deadline = platform.now() + delay;
      platform.pressKey("b", 2 * delay);
      EXPECT_EQ(platform.waitKey(deadline), "");
      EXPECT_GE(platform.now(), deadline);
      EXPECT_EQ(platform.waitKey(kForever), "b");
    }
  }
}

}  // namespace
}  // namespace ponder
