/*
 * Turns signals into flags that ordinary code polls. A handler stores an arrival number and writes
 * a byte to a pipe, which ends a wait on wakeFd(); the program then drains the pipe and reads or
 * takes the flags. Fault signals go another way: their handler puts the terminal back if that was
 * armed, then hands over to the previous action. Handlers can reach only global state, so one
 * SignalFlags may exist at a time, and its end restores the earlier actions.
 */
#include "hosts/posix/signal_flags.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include "hosts/posix/portable_calls.h"

namespace ponder {
namespace {

constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT};
constexpr std::size_t kLongestRestore = 64;

// The state the handlers reach. Lock-free atomics and plain values written
// before the handlers are installed are all a handler may touch.
struct HandlerState {
  // Zero means not caught; otherwise the signal's place in the order of arrivals, so a later
  // signal has a higher number.
  std::atomic<std::uint32_t> caught[NSIG];
  std::atomic<std::uint32_t> arrivals{0};
  int wakeRead = -1;
  int wakeWrite = -1;
  // The actions in force before construction, indexed by signal number; release() puts them back
  // and onFault() falls back on them.
  struct sigaction previous[NSIG];
  // For faults.
  std::atomic<bool> restoreArmed{false};
  int terminal = -1;
  termios settings{};
  int out = -1;
  char restoreBytes[kLongestRestore] = {};
  std::size_t restoreLength = 0;
};
HandlerState gState;
bool gInUse = false;

static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

void onSignal(int number) {
  int saved = errno;
  // The flag is stored before the byte is written, so whoever the byte wakes finds it set. Adding
  // 1 keeps the first arrival from looking like none.
  gState.caught[number].store(gState.arrivals.fetch_add(1) + 1);
  char byte = 0;
  // When the pipe is full the loop is awake already; the flag keeps the signal.
  [[maybe_unused]] ssize_t n = ::write(gState.wakeWrite, &byte, 1);
  // The interrupted code may be about to read errno, which write() can change.
  errno = saved;
}

void onFault(int number, siginfo_t* info, void*) {
  // The exchange lets the restore run once, even if a second fault follows.
  if (gState.restoreArmed.exchange(false)) {
    ::tcsetattr(gState.terminal, TCSANOW, &gState.settings);
    [[maybe_unused]] ssize_t n = ::write(gState.out, gState.restoreBytes, gState.restoreLength);
  }
  // The previous action (the default, or a sanitizer's report) takes the
  // fault when it happens again on return. A fault signal sent from outside
  // (kill, abort) does not happen again by itself, so it is sent once more.
  ::sigaction(number, &gState.previous[number], nullptr);
  // On Linux a signal sent by a process has a code of 0 or below. The raised one stays pending
  // until this handler returns, since install() blocks the other signals and this one meanwhile.
  if (info == nullptr || info->si_code <= 0) ::raise(number);
}

void install(int number, struct sigaction action, bool keepPrevious) {
  // With every signal that can be blocked held back, no handler interrupts another.
  sigfillset(&action.sa_mask);
  action.sa_flags |= SA_RESTART;
  struct sigaction* previous = keepPrevious ? &gState.previous[number] : nullptr;
  if (::sigaction(number, &action, previous) != 0)
    throw std::system_error(errno, std::generic_category(),
                            std::string("cannot catch signal ") + strsignal(number));
}

struct sigaction flagAction() {
  struct sigaction action {};
  action.sa_handler = onSignal;
  return action;
}

struct sigaction faultAction() {
  struct sigaction action {};
  action.sa_sigaction = onFault;
  action.sa_flags = SA_SIGINFO;
  return action;
}

}  // namespace

void ignoreWriteSignals() {
  // With these ignored, a write to a closed pipe or past the file size limit fails with EPIPE or
  // EFBIG instead of ending the program.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
}

void endBySignal(int number) {
  signal(number, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, number);
  // A blocked signal would only stay pending, and raise() would return without ending the program.
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(number);
  _exit(128 + number);  // the default action of every signal passed here ends the program
}

SignalFlags::SignalFlags(const std::vector<int>& caught) : caught_(caught) {
  if (gInUse) throw std::logic_error("only one SignalFlags at a time");
  int fds[2];
  if (openPipe(fds, true) != 0)
    throw std::system_error(errno, std::generic_category(), "cannot make the signal pipe");
  gState.wakeRead = fds[0];
  gState.wakeWrite = fds[1];
  for (auto& flag : gState.caught) flag.store(0);
  gInUse = true;
  // Records what has been installed, so that a failure halfway undoes just that.
  std::vector<int> installed;
  try {
    for (int number : caught_) {
      install(number, flagAction(), true);
      installed.push_back(number);
    }
    for (int number : kFaults) {
      install(number, faultAction(), true);
      installed.push_back(number);
    }
  } catch (...) {
    // The list may now hold fault signals too, so release(false) restores them from it and skips
    // the full fault list, whose later entries have no saved action yet.
    caught_ = installed;
    release(false);
    throw;
  }
}

SignalFlags::~SignalFlags() {
  release(true);
}

// The handlers are taken out before the pipe is closed, so none of them writes to a closed or
// reused descriptor.
void SignalFlags::release(bool withFaults) {
  gState.restoreArmed.store(false);
  // Putting back an action that was in force cannot fail.
  for (int number : caught_) ::sigaction(number, &gState.previous[number], nullptr);
  if (withFaults)
    for (int number : kFaults) ::sigaction(number, &gState.previous[number], nullptr);
  ::close(gState.wakeRead);
  ::close(gState.wakeWrite);
  gState.wakeRead = gState.wakeWrite = -1;
  gInUse = false;
}

int SignalFlags::wakeFd() const {
  return gState.wakeRead;
}

// Reads until the non-blocking pipe is empty. Drain before checking the flags: a signal that comes
// after the check then leaves its byte for the next wait.
void SignalFlags::drainWake() {
  char bytes[256];
  while (::read(gState.wakeRead, bytes, sizeof bytes) > 0) {
  }
}

std::uint32_t SignalFlags::caughtAt(int signal) const {
  return gState.caught[signal].load();
}

std::uint32_t SignalFlags::take(int signal) {
  // Reading and clearing are one step, so an arrival in between is not lost.
  return gState.caught[signal].exchange(0);
}

int SignalFlags::endingSignal() const {
  // When several have come, the order of terminatingSignals() decides, not the order of arrival.
  for (int number : terminatingSignals())
    if (caughtAt(number) != 0) return number;
  return 0;
}

void SignalFlags::useDefault(int signal) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  if (::sigaction(signal, &action, nullptr) != 0)
    throw std::system_error(errno, std::generic_category(),
                            std::string("cannot reset signal ") + strsignal(signal));
}

void SignalFlags::catchAgain(int signal) {
  // The saved action is not replaced here, as it would become the default set by useDefault() and
  // release() would restore the wrong one.
  install(signal, flagAction(), false);
}

void SignalFlags::armFaultRestore(int fd, const termios& settings, int out,
                                  std::string_view bytes) {
  // Disarmed while the fields change, so a fault midway does not use a half-written set; arming
  // comes last.
  gState.restoreArmed.store(false);
  gState.terminal = fd;
  gState.settings = settings;
  gState.out = out;
  // Bytes beyond the 64 that the buffer holds are dropped.
  gState.restoreLength = std::min(bytes.size(), kLongestRestore);
  bytes.copy(gState.restoreBytes, gState.restoreLength);
  gState.restoreArmed.store(true);
}

BlockedSignal::BlockedSignal(int signal) : signal_(signal) {
  sigset_t set, old;
  sigemptyset(&set);
  sigaddset(&set, signal);
  pthread_sigmask(SIG_BLOCK, &set, &old);
  // Remembered so that a nested block leaves the signal blocked for the outer one.
  wasBlocked_ = sigismember(&old, signal) == 1;
}

BlockedSignal::~BlockedSignal() {
  if (wasBlocked_) return;
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace ponder
