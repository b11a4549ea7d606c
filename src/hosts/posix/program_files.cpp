/*
 * Finds programs by testing candidate paths against the file system, and works out the running
 * program's folder from /proc or, failing that, from the name it was started by, which may go
 * through the PATH search.
 */
#include "hosts/posix/program_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string_view>

namespace ponder {

bool isExecutableFile(const std::string& path) {
  struct stat info {};
  // Folders can pass X_OK as searchable, so the regular file test keeps them out.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::string findOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path != nullptr ? path : "";
  // The bound is inclusive so that an ending colon still yields its empty entry: "/bin:" gives
  // "/bin", then start 5 equals the size and gives ".".
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = std::min(folders.find(':', start), folders.size());
    std::string folder(folders.substr(start, end - start));
    std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (isExecutableFile(candidate)) return candidate;
    start = end + 1;
  }
  return "";
}

std::string ownFolder(const char* argv0) {
  char buffer[PATH_MAX + 1];
  std::string self;
  ssize_t n = -1;
#if PONDER_HAVE_PROC
  n = ::readlink("/proc/self/exe", buffer, PATH_MAX);
#endif
  if (n > 0) {
    // readlink() adds no ending zero, so the length comes from n.
    self.assign(buffer, static_cast<std::size_t>(n));
  } else if (argv0 != nullptr && *argv0 != '\0') {
    // A name with a slash as it stands, any other along PATH.
    std::string started = std::string_view(argv0).find('/') != std::string_view::npos
                              ? std::string(argv0)
                              : findOnPath(argv0);
    if (started.empty() || ::realpath(started.c_str(), buffer) == nullptr) return "";
    self = buffer;
  }
  auto slash = self.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : self.substr(0, slash);
}

}  // namespace ponder
