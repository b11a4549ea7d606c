#include "hosts/posix/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace ponder {
namespace {

// True when `fd` is closed; it then holds /dev/null, opened with `flags`.
bool fillIfClosed(int fd, int flags) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
  int opened = ::open("/dev/null", flags);
  if (opened >= 0 && opened != fd) {
    ::dup2(opened, fd);
    ::close(opened);
  }
  return true;
}

}  // namespace

StandardDescriptors openClosedStandardDescriptors() {
  StandardDescriptors closed;
  closed.inputClosed = fillIfClosed(STDIN_FILENO, O_WRONLY);
  closed.outputClosed = fillIfClosed(STDOUT_FILENO, O_RDONLY);
  closed.errorClosed = fillIfClosed(STDERR_FILENO, O_RDONLY);
  return closed;
}

}  // namespace ponder
