// The standard descriptors a program was started without, filled before
// anything else can take their numbers.

#include "hosts/posix/standard_descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>

namespace ponder {
namespace {

struct Observed {
  StandardDescriptors closed;
  bool open[3] = {};
  int readError = 0;   // errno of reading descriptor 0
  int writeError = 0;  // errno of writing descriptor 1
  int nextOpened = -1;
};

// Closes the descriptors marked in `close`, fills them and looks at the
// result; the test's own descriptors are back in place before it returns.
Observed withClosed(const bool (&close)[3]) {
  int saved[3] = {-1, -1, -1};
  for (int fd = 0; fd < 3; ++fd) {
    if (!close[fd]) continue;
    saved[fd] = ::fcntl(fd, F_DUPFD_CLOEXEC, 10);
    ::close(fd);
  }
  Observed seen;
  seen.closed = openClosedStandardDescriptors();
  for (int fd = 0; fd < 3; ++fd) seen.open[fd] = ::fcntl(fd, F_GETFD) != -1;
  char byte = 'x';
  if (close[0] && ::read(0, &byte, 1) < 0) seen.readError = errno;
  if (close[1] && ::write(1, &byte, 1) < 0) seen.writeError = errno;
  seen.nextOpened = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ::close(seen.nextOpened);
  for (int fd = 0; fd < 3; ++fd) {
    if (saved[fd] < 0) continue;
    ::dup2(saved[fd], fd);
    ::close(saved[fd]);
  }
  return seen;
}

TEST(StandardDescriptors, ClosedOnesAreFilledAndStillFailAsClosed) {
  const bool cases[][3] = {
      {false, false, false}, {true, false, false}, {false, true, false},
      {false, false, true},  {true, false, true},  {true, true, true},
  };
  for (const auto& close : cases) {
    SCOPED_TRACE(testing::Message() << "closed " << close[0] << close[1] << close[2]);
    Observed seen = withClosed(close);
    EXPECT_EQ(seen.closed.inputClosed, close[0]);
    EXPECT_EQ(seen.closed.outputClosed, close[1]);
    EXPECT_EQ(seen.closed.errorClosed, close[2]);
    for (int fd = 0; fd < 3; ++fd) EXPECT_TRUE(seen.open[fd]) << fd;
    // A file opened afterwards never becomes a standard stream.
    EXPECT_GE(seen.nextOpened, 3);
    EXPECT_EQ(seen.readError, close[0] ? EBADF : 0);
    EXPECT_EQ(seen.writeError, close[1] ? EBADF : 0);
  }
}

}  // namespace
}  // namespace ponder
