#pragma once
// Every timed pause and the time base behind them. A counting step is a fixed
// slice of time (1/3000 s), so a pause of limit L sleeps floor(L) steps and
// the CPU stays idle; a unit of `timeBase` steps is about half a second.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "console/output_phase.h"
#include "platform/platform.h"
#include "platform/random.h"

namespace ponder {

inline constexpr double kStepSeconds = 1.0 / 3000.0;

// A pause before an answer as it was taken: what for, its length in counting
// steps, in units of the time base and in seconds.
struct PauseRecord {
  std::string_view what;  // "thinking", "half unit" or "display"
  double steps = 0;
  double units = 0;
  double seconds = 0;
};

struct PacingState {
  float timeBase = 0;       // steps per pause unit
  float savedTimeBase = 0;  // restored by "TIMER ON"
  float typingTime = 0;     // typing measure of the last reply, in steps
  // Where the pauses before an answer are written down; null: nowhere.
  std::vector<PauseRecord>* pauseTrace = nullptr;
};

// How start-up gets its seed and time base; empty means from the clock.
struct CalibrationOptions {
  std::optional<std::uint32_t> seed;
  std::optional<double> timeBase;
};

// A counting loop of limit `limit`: floor(limit) steps, none below 1.
void countingPause(Platform& platform, double limit);

void pauseUnit(Platform& platform, PacingState& pacing);
void pauseHalfUnit(Platform& platform, PacingState& pacing);
void pauseTwoUnits(Platform& platform, PacingState& pacing);
void pauseFourUnits(Platform& platform, PacingState& pacing);

// The pause before an answer, in proportion to the typing time, then half a
// unit; leaves typingTime at 0.
void thinkingPause(Platform& platform, PacingState& pacing);

// length(text) x timeBase / 400 steps.
void lengthPause(Platform& platform, PacingState& pacing, std::string_view text);

// Five units, then 26 line ends with ever shorter pauses between them.
void fadeOut(Platform& platform, PacingState& pacing);

// Start-up: clears the screen, sets `outputPhase` to the conversation, seeds `random`, and
// measures timeBase with the one-second timer (about one second), copying it
// into savedTimeBase. A fixed time base in `options` skips the measuring.
void calibrateTimeBase(Platform& platform, PacingState& pacing, OutputPhase& outputPhase,
                       Random& random, const CalibrationOptions& options);

}  // namespace ponder
