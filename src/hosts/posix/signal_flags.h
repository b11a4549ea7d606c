#pragma once
// Signals as the terminal's wait loop sees them. A caught signal is recorded
// in its flag with the number of its arrival, and one byte written to a
// self-pipe only wakes the loop, so a full pipe loses nothing. A fault (a bad
// memory access, an abort) cannot wait for the loop: its handler puts the
// terminal's settings back at once and lets the fault take its course.
//
// A signal handler has no context to reach, so the flags live in one table
// private to signal_flags.cpp; only one SignalFlags may exist at a time.

#include <termios.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "hosts/posix/terminating_signals.h"

namespace ponder {

// Ignores SIGPIPE and SIGXFSZ, so that a gone spooler or reader and a full
// file are write errors that the writer reports.
void ignoreWriteSignals();

// Ends the program by `number`'s default action, as if it had never been caught.
[[noreturn]] void endBySignal(int number);

class SignalFlags {
 public:
  // Catches `caught` and the faults from now on; throws std::system_error
  // when a handler cannot be installed.
  explicit SignalFlags(const std::vector<int>& caught);
  ~SignalFlags();  // every signal gets its previous action back
  SignalFlags(const SignalFlags&) = delete;
  SignalFlags& operator=(const SignalFlags&) = delete;

  // Readable when a signal has been caught since the last drainWake().
  int wakeFd() const;
  void drainWake();

  // The arrival number of the last catch of `signal` since it was taken (0:
  // none); arrival numbers grow, so they tell which of two came last.
  std::uint32_t caughtAt(int signal) const;
  std::uint32_t take(int signal);

  // The first of terminatingSignals() caught, 0 when none.
  int endingSignal() const;

  // Lets `signal` take its default action for a moment (to stop on SIGTSTP
  // as the shell expects), then catches it again.
  void useDefault(int signal);
  void catchAgain(int signal);

  // What a fault's handler restores: `settings` on terminal `fd`, then
  // `bytes` written to `out` (cursor shown, keypad mode off).
  void armFaultRestore(int fd, const termios& settings, int out, std::string_view bytes);

 private:
  void release(bool withFaults);

  std::vector<int> caught_;
};

// Blocks one signal for the lifetime of the object.
class BlockedSignal {
 public:
  explicit BlockedSignal(int signal);
  ~BlockedSignal();
  BlockedSignal(const BlockedSignal&) = delete;
  BlockedSignal& operator=(const BlockedSignal&) = delete;

 private:
  int signal_;
  bool wasBlocked_ = false;
};

}  // namespace ponder
