#pragma once
// Test doubles shared by the console tests.

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "console/display.h"
#include "console/pacing.h"
#include "hosts/memory/memory_platform.h"
#include "platform/errors.h"

namespace ponder {

// Records every sleep in steps, with the screen as it stood at that moment.
class RecordingPlatform : public MemoryPlatform {
 public:
  struct Sleep {
    long steps;
    int row;            // cursor row
    std::string shown;  // the cursor's row, trimmed
  };
  bool timerWorks = true;  // false: the timer never fires, as on a very fast machine
  std::vector<Sleep> sleeps;

  void sleepUntil(double deadline) override {
    sleeps.push_back({std::lround((deadline - now()) / kStepSeconds), screen().cursorRow(),
                      screen().rowTrimmed(screen().cursorRow())});
    MemoryPlatform::sleepUntil(deadline);
  }
  void startTimer(std::function<void()> handler) override {
    if (timerWorks) MemoryPlatform::startTimer(std::move(handler));
  }
  std::vector<long> steps() const {
    std::vector<long> out;
    for (const auto& s : sleeps) out.push_back(s.steps);
    return out;
  }
};

// Takes printer errors as the program does for an I/O error: the listing goes off.
class RecordingHandler : public ErrorHandler {
 public:
  explicit RecordingHandler(DisplayState& display) : display_(display) {}
  void recoverFromError(int number) override {
    numbers.push_back(number);
    display_.printerFlag = false;
  }
  std::vector<int> numbers;

 private:
  DisplayState& display_;
};

}  // namespace ponder
