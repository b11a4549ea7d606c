#include "hosts/posix/output_writer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "hosts/posix/local_clock.h"
#include "hosts/posix/portable_calls.h"

namespace ponder {
namespace {

// How long the last output may wait for a reader that takes nothing.
constexpr double kLeavingWriteSeconds = 2.0;

}  // namespace

Written writeOutput(int fd, std::string_view bytes, SignalFlags& signals, bool leaving,
                    const std::function<void()>& actOnSignals, int& error) {
  double giveUp = steadySeconds() + kLeavingWriteSeconds;
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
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
