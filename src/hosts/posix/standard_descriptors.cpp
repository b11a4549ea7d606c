#include "hosts/posix/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ponder {
namespace {

constexpr const char* kNames[] = {"standard input", "standard output", "standard error"};

// Puts on `fd` the end of a new pipe that works the other way round (for
// standard input its writing end, for an output its reading end) with the
// other end closed: using it fails as the closed descriptor did. False and
// errno when no pipe can be had.
bool fillWithPipe(int fd) {
  int ends[2];
  if (::pipe(ends) != 0) return false;
  const int keep = fd == STDIN_FILENO ? ends[1] : ends[0];
  const int other = fd == STDIN_FILENO ? ends[0] : ends[1];
  if (keep != fd) {
    ::dup2(keep, fd);  // closes `other` first where it is `fd`
    ::close(keep);
  }
  if (other != fd) ::close(other);
  return true;
}

// True when `fd` is closed; it then holds /dev/null, opened with `flags`, or
// where there is none (a container's /dev without it), a pipe's end. When
// neither can be had, `failure` says so.
bool fillIfClosed(int fd, int flags, std::string& failure) {
  if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) return false;
  int opened = ::open("/dev/null", flags);
  if (opened >= 0) {
    if (opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
    return true;
  }
  const int nullError = errno;
  if (!fillWithPipe(fd) && failure.empty())
    failure = std::string(kNames[fd]) +
              " is closed and cannot be filled: /dev/null: " + std::strerror(nullError) +
              "; a pipe: " + std::strerror(errno);
  return true;
}

}  // namespace

StandardDescriptors openClosedStandardDescriptors() {
  StandardDescriptors closed;
  closed.inputClosed = fillIfClosed(STDIN_FILENO, O_WRONLY, closed.unfilled);
  closed.outputClosed = fillIfClosed(STDOUT_FILENO, O_RDONLY, closed.unfilled);
  closed.errorClosed = fillIfClosed(STDERR_FILENO, O_RDONLY, closed.unfilled);
  return closed;
}

}  // namespace ponder
