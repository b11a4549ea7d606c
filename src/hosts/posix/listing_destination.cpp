#include "hosts/posix/listing_destination.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/errors.h"

namespace ponder {
namespace {

// Opens `path` with `flags`, making a file readable by its owner alone when
// there is none; `created` tells whether this open made it.
int openOrCreate(const std::string& path, int flags, bool& created) {
  created = false;
  int fd = ::open(path.c_str(), flags);
  if (fd >= 0 || errno != ENOENT) return fd;
  fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL, 0600);
  created = fd >= 0;
  // Made by another meanwhile, or a link to a file not yet there.
  if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), flags | O_CREAT, 0600);
  return fd;
}

// Whether a failed lock says that the file is locked by another, rather
// than that its file system keeps no locks (ENOLCK, EINVAL, ENOSYS: a
// network file system without its lock service, some FUSE file systems).
bool heldByAnother(int err) {
  return err == EACCES || err == EAGAIN;
}

}  // namespace

OpenedPath openListingPath(const ListingDestination& destination) {
  const std::string& path = destination.path;
  int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  if (!destination.chosen) flags |= O_NOFOLLOW;
  // A listing holds a private conversation: a new file is readable by its owner alone.
  OpenedPath opened;
  opened.fd = openOrCreate(path, flags, opened.created);
  // A file made here and refused holds nothing: it goes again, unless
  // another run has it open to write its own listing into.
  auto refuse = [&](const std::string& why, bool removable = true) {
    if (opened.fd >= 0) {
      if (opened.created && removable) removeIfStillEmpty(path, opened.fd);
      ::close(opened.fd);
    }
    throw RuntimeError(kErrorCannotOpen, why);
  };
  if (opened.fd < 0) {
    int err = errno;
    if (err == ELOOP && !destination.chosen) refuse(path + " is a symbolic link");
    refuse(path + ": " + std::strerror(err));
  }
  struct stat info {};
  if (::fstat(opened.fd, &info) != 0) refuse(path + ": " + std::strerror(errno));
  opened.regularFile = S_ISREG(info.st_mode);
  // A file that someone else owns or may write to could be read by them.
  if (opened.regularFile) {
    if (info.st_uid != ::geteuid()) refuse(path + " belongs to another user");
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) refuse(path + " can be written by others");
    // Two conversations appended to one file would alternate line by line:
    // the file is this run's alone while it is open. Where the file system
    // keeps no locks the listing goes on unlocked: the lock guards against a
    // second ponder, and the listing the user asked for comes first.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (::fcntl(opened.fd, F_SETLK, &whole) != 0 && heldByAnother(errno))
      refuse("another ponder is using " + path, false);
  } else if (!destination.chosen) {
    refuse(path + " is not a regular file");
  }
  return opened;
}

void removeIfStillEmpty(const std::string& path, int fd) {
  struct stat open {};
  struct stat named {};
  if (::fstat(fd, &open) == 0 && S_ISREG(open.st_mode) && open.st_size == 0 &&
      ::lstat(path.c_str(), &named) == 0 && named.st_dev == open.st_dev &&
      named.st_ino == open.st_ino)
    ::unlink(path.c_str());
}

}  // namespace ponder
