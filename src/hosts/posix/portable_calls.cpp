/*
 * Chooses at compile time between a system's own call and a POSIX substitute for waiting, making
 * pipes and reopening standard output.
 */
#include "hosts/posix/portable_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace ponder {

int pollFor(pollfd* fds, nfds_t count, const timespec* timeout) {
#if PONDER_HAVE_PPOLL
  return ::ppoll(fds, count, timeout, nullptr);
#else
  int milliseconds = -1;
  if (timeout != nullptr) {
    // A started millisecond counts as a whole one: 1500000 ns gives (1500000 + 999999) / 1000000 =
    // 2, and a zero timeout stays 0.
    long long whole =
        static_cast<long long>(timeout->tv_sec) * 1000 + (timeout->tv_nsec + 999999) / 1000000;
    milliseconds = whole > INT_MAX ? INT_MAX : static_cast<int>(whole);
  }
  return ::poll(fds, count, milliseconds);
#endif
}

int reopenStandardOutput() {
  constexpr int kFlags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
#if PONDER_HAVE_PROC
  // Opening the path makes a new open file, so O_NONBLOCK here leaves descriptor 1 alone; a
  // failure falls through to the terminal's name.
  if (int fd = ::open("/proc/self/fd/1", kFlags); fd >= 0) return fd;
#endif
  const char* name = isatty(STDOUT_FILENO) ? ttyname(STDOUT_FILENO) : nullptr;
  if (name == nullptr) {
    errno = ENOTTY;
    return -1;
  }
  return ::open(name, kFlags);
}

int openPipe(int fds[2], bool nonBlocking) {
#if PONDER_HAVE_PIPE2
  return ::pipe2(fds, O_CLOEXEC | (nonBlocking ? O_NONBLOCK : 0));
#else
  if (::pipe(fds) != 0) return -1;
  for (int i = 0; i < 2; ++i) {
    int status = ::fcntl(fds[i], F_GETFL);
    if (::fcntl(fds[i], F_SETFD, FD_CLOEXEC) != 0 ||
        (nonBlocking && (status < 0 || ::fcntl(fds[i], F_SETFL, status | O_NONBLOCK) != 0))) {
      ::close(fds[0]);
      ::close(fds[1]);
      return -1;
    }
  }
  return 0;
#endif
}

}  // namespace ponder
