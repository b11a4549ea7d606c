#include "hosts/posix/output_writer.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "hosts/clock/local_clock.h"
#include "hosts/posix/portable_calls.h"

namespace ponder {
namespace {

// How long the last output may wait for a reader that takes nothing.
constexpr double kLeavingWriteSeconds = 2.0;

// Whether a write to `fd` would not block, or would fail at once.
bool takesOutput(int fd) {
  pollfd ready{fd, POLLOUT, 0};
  return ::poll(&ready, 1, 0) > 0;
}

}  // namespace

Written writeOutput(int fd, std::string_view bytes, SignalFlags& signals, bool leaving,
                    const std::function<void()>& actOnSignals, int& error) {
  double giveUp = steadySeconds() + kLeavingWriteSeconds;
  // A descriptor that blocks (standard output itself, where the system could
  // not open it anew) is written only when it takes output, PIPE_BUF bytes at
  // a time, which a pipe that takes output takes whole.
  const bool blocks = (::fcntl(fd, F_GETFL) & O_NONBLOCK) == 0;
  while (!bytes.empty()) {
    ssize_t n = -1;
    errno = EAGAIN;
    if (!blocks)
      n = ::write(fd, bytes.data(), bytes.size());
    else if (takesOutput(fd))
      n = ::write(fd, bytes.data(), std::min<std::size_t>(bytes.size(), PIPE_BUF));
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!leaving) actOnSignals();
      double current = steadySeconds();
      if (leaving && (current >= giveUp || signals.endingSignal() != 0)) return Written::GaveUp;
      pollfd fds[2] = {{fd, POLLOUT, 0}, {signals.wakeFd(), POLLIN, 0}};
      timespec bound = timespecOf(giveUp - current);
      pollFor(fds, 2, leaving ? &bound : nullptr);
      if (fds[1].revents & POLLIN) signals.drainWake();
      continue;
    }
    error = n < 0 ? errno : EIO;
    return n < 0 && errno != EPIPE && errno != EIO ? Written::Failed : Written::Gone;
  }
  return Written::All;
}

}  // namespace ponder
