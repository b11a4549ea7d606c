#include "hosts/posix/standard_output.h"

#include <cerrno>
#include <cstdio>

namespace ponder {

int writeAndCloseStandardOutput(std::string_view text) {
  int err = 0;
  // The first failure is the one that tells; one without errno is an I/O error.
  auto failed = [&err] {
    if (err == 0) err = errno != 0 ? errno : EIO;
  };
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) failed();
  if (std::fflush(stdout) != 0) failed();
  if (std::fclose(stdout) != 0) failed();
  return err;
}

}  // namespace ponder
