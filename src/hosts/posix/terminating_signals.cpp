#include "hosts/posix/terminating_signals.h"

#include <signal.h>

namespace ponder {

std::vector<int> terminatingSignals() {
  std::vector<int> numbers = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGUSR1,
                              SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
// Where SIGPOLL is SIGIO, as on Linux; elsewhere SIGIO is ignored by default.
#ifdef SIGPOLL
  numbers.push_back(SIGPOLL);
#endif
#ifdef SIGPWR
  numbers.push_back(SIGPWR);
#endif
#ifdef SIGSTKFLT
  numbers.push_back(SIGSTKFLT);
#endif
#if defined(SIGRTMIN) && defined(SIGRTMAX)
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) numbers.push_back(number);
#endif
  return numbers;
}

}  // namespace ponder
