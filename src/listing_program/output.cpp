#include "listing_program/output.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "listing_program/messages.h"

namespace ponder::listing {
namespace {

// The temporary file a signal's handler removes before the signal takes its
// course. A handler has no context to reach, so the name lives here, private
// to this file; only one Output writes a temporary file at a time.
char pendingFile[PATH_MAX + 1];
volatile std::sig_atomic_t pendingArmed = 0;

constexpr int kCleanedSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGPIPE, SIGALRM};

extern "C" void removePendingFile(int signal) {
  if (pendingArmed) ::unlink(pendingFile);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

void armPendingFile(const std::string& path) {
  if (path.size() > PATH_MAX) return;
  pendingArmed = 0;
  std::memcpy(pendingFile, path.c_str(), path.size() + 1);
  pendingArmed = 1;
  for (int signal : kCleanedSignals) {
    struct sigaction action {};
    if (::sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN) continue;
    action.sa_handler = removePendingFile;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(signal, &action, nullptr);
  }
}

void disarmPendingFile() {
  pendingArmed = 0;
}

// Where the file named `name` really is: through a symbolic link to its
// target, so that the link stays a link.
std::string resolved(const std::string& name) {
  char buffer[PATH_MAX + 1];
  if (::realpath(name.c_str(), buffer) != nullptr) return buffer;
  return name;
}

std::string directoryOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Output::Output(const std::string& name) : name_(name) {
  // Beyond the file-size limit a write fails (EFBIG), as on a full disk,
  // instead of the signal ending the program with the file half written.
  std::signal(SIGXFSZ, SIG_IGN);
  if (name == "-") {
    file_ = stdout;
    name_ = "standard output";
    widenPipe();
    return;
  }
  int fd = -1;
  struct stat existing {};
  const bool exists = ::stat(name.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    // A device or a pipe is written as it is: there is nothing to replace.
    fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fail();
  } else {
    target_ = exists ? resolved(name) : name;
    temporary_ = directoryOf(target_) + "/." + baseOf(target_) + ".XXXXXX";
    // The listing is a private conversation, and so is every rendering of
    // it: a new file is readable by its owner alone, as ponder's own is; one
    // that is replaced keeps its permissions.
    fd = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd < 0 && exists && errno == EACCES) {
      // A file the user may write in a folder they may not: written in
      // place, as before, since nothing can stand beside it.
      temporary_.clear();
      target_.clear();
      fd = ::open(name.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
      if (fd < 0) fail();
    } else if (fd < 0) {
      temporary_.clear();
      fail();
    } else {
      armPendingFile(temporary_);
      if (exists) (void)::fchmod(fd, existing.st_mode & 0777);
    }
  }
  file_ = ::fdopen(fd, "wb");
  if (!file_) {
    int err = errno;
    ::close(fd);
    errno = err;
    fail();
  }
}

Output::~Output() {
  if (file_ && file_ != stdout) std::fclose(file_);
  discard();
}

bool Output::isTerminal() const {
  return isatty(fileno(file_)) == 1;
}

void Output::write(std::string& buffer) {
  if (buffer.empty()) return;
  if (std::fflush(file_) != 0) fail();
  const int fd = fileno(file_);
  for (std::size_t done = 0; done < buffer.size();) {
    ssize_t n = ::write(fd, buffer.data() + done, buffer.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail();
    done += static_cast<std::size_t>(n);
  }
  buffer.clear();
}

void Output::close() {
  // A write that failed inside the stream (the PDF surface's) leaves its mark.
  if (std::fflush(file_) != 0 || std::ferror(file_)) fail();
  if (file_ == stdout) return;
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) fail();
  if (!temporary_.empty()) {
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail();
    disarmPendingFile();
    temporary_.clear();
  }
}

void Output::fail() {
  int err = errno;
  complain(name_ + ": " + std::strerror(err));
  discard();
  std::exit(1);
}

void Output::discard() {
  if (temporary_.empty()) return;
  ::unlink(temporary_.c_str());
  disarmPendingFile();
  temporary_.clear();
}

// A pipe gets room for several buffers where the system allows; one that
// cannot grow (the user's limit on pipe memory) gets smaller writes.
void Output::widenPipe() {
  struct stat status {};
  const int fd = fileno(file_);
  if (fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
  constexpr int kPipeSize = 1 << 20;
  int size = fcntl(fd, F_GETPIPE_SZ);
  if (size > 0 && size < kPipeSize && fcntl(fd, F_SETPIPE_SZ, kPipeSize) >= 0) size = kPipeSize;
  if (size > 0) writeSize_ = std::min(kWriteSize, static_cast<std::size_t>(size) / 2);
}

}  // namespace ponder::listing
