#include "console/pacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "console_fixture.h"

namespace ponder {
namespace {

TEST(Pacing, CountingLoopRunsTheWholePartOfItsLimit) {
  struct Case {
    double limit;
    long steps;
  } cases[] = {
      {-5, 0},
      {0, 0},
      {0.99, 0},
      {1, 1},
      {1.99, 1},
      {2.5, 2},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      // A single-precision counter stops growing at 2^24, so that bounds a loop.
      {1e9, 16777216},
      {std::numeric_limits<double>::infinity(), 16777216},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.limit);
    RecordingPlatform platform;
    countingPause(platform, c.limit);
    EXPECT_NEAR(platform.now(), c.steps * kStepSeconds, 1e-9);
    EXPECT_EQ(platform.sleeps.size(), c.steps > 0 ? 1u : 0u);  // no call for an empty loop
  }
}

TEST(Pacing, PausesLastTheirUnitsInSteps) {
  const std::string forty(40, 'x');
  struct Case {
    const char* name;
    float timeBase;
    std::function<void(Platform&, PacingState&)> pause;
    std::vector<long> steps;
  } cases[] = {
      {"unit, time base 1", 1, pauseUnit, {1}},
      {"half unit, time base 1", 1, pauseHalfUnit, {}},
      {"two units, time base 1", 1, pauseTwoUnits, {1, 1}},
      {"four units, time base 1", 1, pauseFourUnits, {1, 1, 1, 1}},
      {"unit", 1500, pauseUnit, {1500}},
      {"half unit", 1500, pauseHalfUnit, {750}},
      {"four units", 1500, pauseFourUnits, {1500, 1500, 1500, 1500}},
      {"half unit of a calibrated base", 1500.5, pauseHalfUnit, {750}},
      {"unit of a calibrated base", 1500.5, pauseUnit, {1500}},
      {"half unit on a very fast machine", 250000.5, pauseHalfUnit, {125000}},
      {"unit after FASTER", 1201, pauseUnit, {1201}},
      {"length of 399, time base 1",
       1,
       [](Platform& p, PacingState& s) { lengthPause(p, s, std::string(399, 'x')); },
       {}},
      {"length of 400, time base 1",
       1,
       [](Platform& p, PacingState& s) { lengthPause(p, s, std::string(400, 'x')); },
       {1}},
      {"length of 40", 1500, [&](Platform& p, PacingState& s) { lengthPause(p, s, forty); }, {150}},
      {"length of 41, calibrated base",
       1500.5,
       [](Platform& p, PacingState& s) { lengthPause(p, s, std::string(41, 'x')); },
       {153}},
      {"empty length", 1500, [](Platform& p, PacingState& s) { lengthPause(p, s, ""); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPlatform platform;
    PacingState pacing;
    pacing.timeBase = c.timeBase;
    c.pause(platform, pacing);
    EXPECT_EQ(platform.steps(), c.steps);
    long total = 0;
    for (long s : c.steps) total += s;
    EXPECT_NEAR(platform.sleptSeconds(), total * kStepSeconds, 1e-9);
  }
}

TEST(Pacing, ThinkingPauseGrowsWithTheTypingTime) {
  struct Case {
    float timeBase;
    float typingTime;
    std::vector<long> steps;  // the typing pause, then the half unit
  } cases[] = {
      {1500, 0, {750}},            // limit 0.375
      {4000, 0, {1, 2000}},        // limit timeBase / 4000 = 1
      {4000, -1, {2000}},          // an empty or typed-ahead reply
      {4000, -2, {2000}},          // Backspace on the empty line, then Enter
      {4000, -500, {2000}},        // many keys on the empty reply
      {1500, 18000, {2300, 750}},  // the cap: (6000 + sqrt 18001) x 1500 / 4000
      {1, 12, {}},                 // pacing off: no pause at all
      // The longest typing on a very fast machine: bounded at 2^24 steps.
      {250000.5, 3000006, {16777216, 125000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.timeBase << " " << c.typingTime);
    RecordingPlatform platform;
    PacingState pacing;
    pacing.timeBase = c.timeBase;
    pacing.typingTime = c.typingTime;
    thinkingPause(platform, pacing);
    EXPECT_EQ(platform.steps(), c.steps);
    EXPECT_EQ(pacing.typingTime, 0);
  }
}

TEST(Pacing, FadeOutEndsLinesBetweenEverShorterPauses) {
  struct Case {
    float timeBase;
    std::vector<long> steps;
  } cases[] = {
      {1, {5, 2, 1, 1}},
      {1500, {7500, 3964, 2384, 1580, 1129, 857, 683, 566, 485, 427, 385, 353, 328, 309,
              294,  282,  272,  264,  258,  252, 248, 244, 240, 238, 235, 233, 231}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timeBase);
    RecordingPlatform platform;
    platform.screen().printText("Goodbye.");
    PacingState pacing;
    pacing.timeBase = c.timeBase;
    fadeOut(platform, pacing);
    EXPECT_EQ(platform.steps(), c.steps);
    // 26 line ends and nothing else: the text has scrolled away, nothing took its place.
    for (int row = 1; row <= Screen::kRows; ++row) EXPECT_EQ(platform.screen().rowTrimmed(row), "");
    EXPECT_EQ(platform.screen().cursorRow(), Screen::kScrollRows);
    EXPECT_EQ(platform.screen().cursorColumn(), 1);
  }
}

TEST(Pacing, FadeOutEndsALineBeforeEachOfItsSteps) {
  RecordingPlatform platform;
  PacingState pacing;
  pacing.timeBase = 1500;
  fadeOut(platform, pacing);
  ASSERT_EQ(platform.sleeps.size(), 27u);
  for (std::size_t i = 0; i < platform.sleeps.size(); ++i)
    EXPECT_EQ(platform.sleeps[i].row, std::min<int>(static_cast<int>(i) + 1, 24)) << i;
  // Five units and about 11.16 more.
  EXPECT_NEAR(platform.sleptSeconds() / 0.5, 5 + 16741.0 / 1500, 1e-6);
}

// Start-up clears the screen, seeds the generator, and takes half the steps
// counted until the timer's first tick as the time base, the count ending one
// past its limit when no tick comes; a fixed time base skips the counting.
TEST(Calibration, MeasuresTheTimeBaseOrTakesTheGivenOne) {
  struct Case {
    const char* name;
    bool timerWorks;
    CalibrationOptions options;
    float timeBase;
    double slept;
    std::uint32_t seed;
  } cases[] = {
      // Seeded from the whole seconds since midnight: 13:07:00 on the memory clock.
      {"one second to the tick", true, {}, 1500.5, 1.0, 13 * 3600 + 7 * 60},
      {"no tick ever", false, {}, 250000.5, 500000 * kStepSeconds, 13 * 3600 + 7 * 60},
      {"a fixed time base", true, {7u, 1.0}, 1, 0, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPlatform platform;
    platform.timerWorks = c.timerWorks;
    platform.screen().printText("old text");
    PacingState pacing;
    OutputPhase outputPhase = OutputPhase::ClosingNotice;
    Random random;
    calibrateTimeBase(platform, pacing, outputPhase, random, c.options);
    EXPECT_FLOAT_EQ(pacing.timeBase, c.timeBase);
    EXPECT_FLOAT_EQ(pacing.savedTimeBase, c.timeBase);
    EXPECT_NEAR(platform.sleptSeconds(), c.slept, 1e-6);
    EXPECT_EQ(outputPhase, OutputPhase::Conversation);
    EXPECT_EQ(platform.screen().rowTrimmed(1), "");
    EXPECT_EQ(platform.screen().cursorRow(), 1);
    Random expected;
    expected.seed(c.seed);
    EXPECT_EQ(random.next(), expected.next());
    EXPECT_FALSE(platform.timerRunning());
  }
}

}  // namespace
}  // namespace ponder
