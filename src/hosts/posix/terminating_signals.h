#pragma once
// The signals whose default action ends the program, for the programs that
// must put something right (the terminal, a temporary file) before they end.

#include <vector>

namespace ponder {

// Those this system has: the POSIX ones, the real-time ones and the few
// others the system defines (SIGPOLL, SIGPWR, SIGSTKFLT). Faults and SIGPIPE are
// left to the caller; SIGKILL and SIGSTOP cannot be caught.
std::vector<int> terminatingSignals();

}  // namespace ponder
