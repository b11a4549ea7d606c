#pragma once
// What every child process a test starts does first.

#include <signal.h>
#include <unistd.h>
#if PONDER_HAVE_PARENT_DEATH_SIGNAL
#include <sys/prctl.h>
#endif

namespace ponder::test {

// Called in the child of the test process `test`, before it runs a program:
// where the system can, the child is killed when the test process ends, so
// that a program a timed-out test leaves running (ctest kills the test alone)
// does not run on for ever. Elsewhere the program's own ending is relied on.
inline void endWithTheTest([[maybe_unused]] pid_t test) {
#if PONDER_HAVE_PARENT_DEATH_SIGNAL
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The test may have ended before the line above.
  if (getppid() != test) _exit(125);
#endif
}

}  // namespace ponder::test
