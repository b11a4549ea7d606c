/*
 * Runs key waits and sleeps through one loop: take ready input, fire a due timer, check the
 * deadline, then block. A key that is ready is returned even when the deadline has passed.
 */
#include "platform/waiting_platform.h"

#include <algorithm>

namespace ponder {

std::string WaitingPlatform::wait(double deadline, bool forKey) {
  startWait(deadline, forKey);
  for (;;) {
    if (std::string key = readyKey(forKey); !key.empty()) return key;
    double current = now();
    if (timerHandler_ && current >= timerDue_) {
      // Counting from the last due time, not from now, keeps late ticks from shifting the later
      // ones.
      timerDue_ += 1.0;
      timerHandler_();
      // A tick ends a sleep before its deadline, while a wait for a key goes on.
      if (!forKey) return {};
    }
    if (current >= deadline) return {};
    block(timerHandler_ ? std::min(deadline, timerDue_) : deadline, forKey);
  }
}

std::string WaitingPlatform::waitKey(double deadline) {
  return wait(deadline, true);
}

void WaitingPlatform::sleepUntil(double deadline) {
  wait(deadline, false);
}

void WaitingPlatform::startTimer(std::function<void()> handler) {
  timerHandler_ = std::move(handler);
  timerDue_ = now() + 1.0;
}

}  // namespace ponder
