#pragma once
// The waits of the Platform interface written once for every host: the wait
// for a key, the sleep and the one-second timer, over a small primitive each
// host gives (act on what has come and hand over a ready key; block until
// something may have come or a wake-up time).

#include <functional>
#include <string>

#include "platform/platform.h"

namespace ponder {

class WaitingPlatform : public Platform {
 public:
  std::string waitKey(double deadline) override;
  void sleepUntil(double deadline) override;
  void startTimer(std::function<void()> handler) override;
  void stopTimer() override { timerHandler_ = nullptr; }
  bool timerRunning() const { return static_cast<bool>(timerHandler_); }

 protected:
  // The host's side of each wait, in this order: startWait once, then
  // readyKey and, while nothing is due, block, again and again.

  // A wait until `deadline` begins, for a key when `forKey`.
  virtual void startWait(double deadline, bool forKey) = 0;
  // Acts on what the host was told since the last call (signals, page
  // commands); then, when `forKey`, returns the next key typed and not yet
  // read, or "" when none is ready yet. Returns "" when not `forKey`.
  virtual std::string readyKey(bool forKey) = 0;
  // Blocks, with the CPU idle, until something may have come for readyKey
  // (a key only counts when `forKey`) or the clock reaches `wake`; it may
  // return sooner. The screen shows the model before the host blocks. Throws
  // ProgramExit when the keyboard has gone away.
  virtual void block(double wake, bool forKey) = 0;

 private:
  std::string wait(double deadline, bool forKey);

  std::function<void()> timerHandler_;
  double timerDue_ = 0;
};

}  // namespace ponder
