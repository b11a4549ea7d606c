#pragma once
// The calls that Linux and the BSDs have beyond POSIX, each done the POSIX
// way where the system lacks it (a feature check at configure time decides).

#include <poll.h>
#include <time.h>

namespace ponder {

// Waits as poll() does, for at most `timeout` (nullptr: for as long as it
// takes): to the nanosecond with ppoll(), else in whole milliseconds,
// rounded up so that a wait never ends before its time.
int pollFor(pollfd* fds, nfds_t count, const timespec* timeout);

// Makes a pipe whose ends are closed on exec and, when `nonBlocking`, do
// not block; returns 0, or -1 with errno set.
int openPipe(int fds[2], bool nonBlocking);

// Standard output opened anew for writing, non-blocking, so that its
// non-blocking writes change nothing for whoever shares its open file (the
// shell): through /proc where there is one, else by the terminal's name.
// -1 with errno set where neither can (a pipe without /proc).
int reopenStandardOutput();

}  // namespace ponder
