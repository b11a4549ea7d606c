#include "hosts/posix/listing_destination.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/errors.h"

namespace ponder {

OpenedPath openListingPath(const ListingDestination& destination) {
  const std::string& path = destination.path;
  int flags = O_WRONLY | O_CREAT | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  if (!destination.chosen) flags |= O_NOFOLLOW;
  // A listing holds a private conversation: a new file is readable by its owner alone.
  int fd = ::open(path.c_str(), flags, 0600);
  auto refuse = [&](const std::string& why) {
    if (fd >= 0) ::close(fd);
    throw RuntimeError(kErrorCannotOpen, why);
  };
  if (fd < 0) {
    int err = errno;
    if (err == ELOOP && !destination.chosen) refuse(path + " is a symbolic link");
    refuse(path + ": " + std::strerror(err));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) refuse(path + ": " + std::strerror(errno));
  // A file that someone else owns or may write to could be read by them.
  if (S_ISREG(info.st_mode)) {
    if (info.st_uid != ::geteuid()) refuse(path + " belongs to another user");
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) refuse(path + " can be written by others");
    // Two conversations appended to one file would alternate line by line:
    // the file is this run's alone while it is open.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(fd, F_SETLK, &whole) != 0) {
      if (errno == EACCES || errno == EAGAIN) refuse("another ponder is using " + path);
      refuse(path + ": cannot lock it: " + std::strerror(errno));
    }
  } else if (!destination.chosen) {
    refuse(path + " is not a regular file");
  }
  return {fd, S_ISREG(info.st_mode)};
}

}  // namespace ponder
