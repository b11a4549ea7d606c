#include "hosts/posix/standard_error.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "hosts/posix/signal_flags.h"

namespace ponder {

void sayOnStandardError(const std::string& text, double seconds) {
  // A few hundred bytes go into a terminal, pipe or file that is ready for
  // output without blocking.
  pollfd ready{STDERR_FILENO, POLLOUT, 0};
  if (text.empty() || ::poll(&ready, 1, static_cast<int>(seconds * 1000)) != 1 ||
      !(ready.revents & POLLOUT))
    return;
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // standard error has gone: there is nobody left to tell
    done += static_cast<std::size_t>(n);
  }
}

void endBySignalSaying(int number, const std::function<std::string()>& lastWords) {
  std::fflush(nullptr);
  if (lastWords) sayOnStandardError(lastWords(), 0.5);
  endBySignal(number);
}

}  // namespace ponder
