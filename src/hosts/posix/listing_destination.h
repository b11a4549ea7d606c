#pragma once
// Where the listing goes, and opening a file or device path for it safely.

#include <string>

namespace ponder {

struct ListingDestination {
  std::string path;  // a file or device path, or "|COMMAND" for a command run through /bin/sh
  // The user named it (--printer): a symbolic link is followed. The default
  // listing in the working directory never follows one, since anyone who can
  // write there could plant it.
  bool chosen = false;

  bool command() const { return !path.empty() && path[0] == '|'; }
};

struct OpenedPath {
  int fd = -1;  // non-blocking, for appending
  bool regularFile = false;
  bool created = false;  // the file was made by this open
};

// Opens a path destination for appending, creating a file readable by its
// owner alone, and locks a regular file for as long as it stays open (where
// its file system keeps locks). Refuses a file that another user owns or may
// write to, one that another process has locked, and, unless the user chose
// it, a symbolic link or anything but a regular file. Throws RuntimeError 68
// with the reason; a file it made for a destination it refuses is removed.
OpenedPath openListingPath(const ListingDestination& destination);

// Removes the file at `path` when it is the one open as `fd` and holds
// nothing: a listing file is there only once a byte has been sent to it.
void removeIfStillEmpty(const std::string& path, int fd);

}  // namespace ponder
