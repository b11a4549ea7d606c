#include "console/pacing.h"

#include <cmath>

namespace ponder {
namespace {

// A single-precision counter stops growing here, so no loop may run longer.
constexpr double kMostSteps = 16777216.0;
constexpr double kCalibrationLimit = 500000.0;

// Whole steps in `seconds`; the slack keeps exact multiples of a step from
// losing one to rounding.
double wholeSteps(double seconds) {
  return std::floor(seconds / kStepSeconds + 1e-6);
}

// Sleeps until `deadline` or until `stop` turns true; sleepUntil may return
// early after a timer tick, so it is called again until the deadline is met.
template <typename Stop>
void sleepThrough(Platform& platform, double deadline, Stop&& stop) {
  while (!stop() && platform.now() < deadline) platform.sleepUntil(deadline);
}

// A counting loop of limit `limit` that starts at `start`; returns when it is
// due to end. Pauses that follow one another at once chain through here, so
// that the time taken to wake from one is not added to the next, and a run of
// pauses lasts the sum of their lengths.
// The whole steps a counting loop of limit `limit` takes.
double stepsOf(double limit) {
  // Written as "not at least 1" so that a NaN limit makes no pause either.
  return !(limit >= 1.0) ? 0.0 : std::min(std::floor(limit), kMostSteps);
}

double pauseFrom(Platform& platform, double start, double limit) {
  double steps = stepsOf(limit);
  double deadline = start + steps * kStepSeconds;
  if (steps > 0.0) sleepThrough(platform, deadline, [] { return false; });
  return deadline;
}

void pauseUnits(Platform& platform, PacingState& pacing, int units) {
  double end = platform.now();
  for (int i = 0; i < units; ++i) end = pauseFrom(platform, end, pacing.timeBase);
}

// Writes the pause of limit `limit` down when the pauses are traced.
void record(PacingState& pacing, std::string_view what, double limit) {
  if (pacing.pauseTrace == nullptr) return;
  const double steps = stepsOf(limit);
  pacing.pauseTrace->push_back(
      {what, steps, pacing.timeBase > 0 ? steps / pacing.timeBase : 0, steps * kStepSeconds});
}

}  // namespace

void countingPause(Platform& platform, double limit) {
  pauseFrom(platform, platform.now(), limit);
}

void pauseUnit(Platform& platform, PacingState& pacing) {
  countingPause(platform, pacing.timeBase);
}

void pauseHalfUnit(Platform& platform, PacingState& pacing) {
  countingPause(platform, pacing.timeBase / 2.0);
}

void pauseTwoUnits(Platform& platform, PacingState& pacing) {
  pauseUnits(platform, pacing, 2);
}

void pauseFourUnits(Platform& platform, PacingState& pacing) {
  pauseUnits(platform, pacing, 4);
}

void thinkingPause(Platform& platform, PacingState& pacing) {
  double typing = pacing.typingTime;
  // Below -1 the square root has no value; such replies were read without a
  // wait, so they get no pause, like -1 itself.
  double limit =
      typing < -1.0 ? 0.0 : (typing / 3.0 + std::sqrt(1.0 + typing)) * pacing.timeBase / 4000.0;
  record(pacing, "thinking", limit);
  record(pacing, "half unit", pacing.timeBase / 2.0);
  double end = pauseFrom(platform, platform.now(), limit);
  pacing.typingTime = 0;
  pauseFrom(platform, end, pacing.timeBase / 2.0);
}

void lengthPause(Platform& platform, PacingState& pacing, std::string_view text) {
  const double limit = static_cast<double>(text.size()) * (pacing.timeBase / 400.0);
  record(pacing, "display", limit);
  countingPause(platform, limit);
}

void fadeOut(Platform& platform, PacingState& pacing) {
  double end = pauseFrom(platform, platform.now(), 5.0 * pacing.timeBase);
  for (int k = 10; k <= 60; k += 2) {
    platform.screen().endLine();
    double cube = static_cast<double>(k) * k * k;
    end = pauseFrom(platform, end, 2500.0 * pacing.timeBase / cube + pacing.timeBase / 7.0);
  }
}

void calibrateTimeBase(Platform& platform, PacingState& pacing, OutputPhase& outputPhase,
                       Random& random, const CalibrationOptions& options) {
  platform.screen().clearScreen();
  outputPhase = OutputPhase::Conversation;
  random.seed(options.seed ? *options.seed
                           : static_cast<std::uint32_t>(platform.secondsSinceMidnight()));
  if (options.timeBase) {
    pacing.timeBase = static_cast<float>(*options.timeBase);
    pacing.savedTimeBase = pacing.timeBase;
    return;
  }
  bool timerFired = false;
  platform.startTimer([&timerFired] { timerFired = true; });
  // Count steps until the first tick: the step that sees the flag is the one
  // after the last whole step slept, and a count without the flag ends one
  // past the limit.
  double start = platform.now();
  double deadline = start + kCalibrationLimit * kStepSeconds;
  sleepThrough(platform, deadline, [&timerFired] { return timerFired; });
  double count = kCalibrationLimit + 1.0;
  if (timerFired)
    count = std::min(wholeSteps(platform.now() - start) + 1.0, kCalibrationLimit + 1.0);
  pacing.timeBase = static_cast<float>(count / 2.0);
  pacing.savedTimeBase = pacing.timeBase;
  platform.stopTimer();
}

}  // namespace ponder
