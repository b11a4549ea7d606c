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
#include <string_view>
#include <vector>

#include "hosts/posix/terminating_signals.h"
#include "listing_program/messages.h"

namespace ponder::listing {
namespace {

// The temporary file a signal's handler removes before the signal takes its
// course. A handler has no context to reach, so the name lives here, private
// to this file; only one Output writes a temporary file at a time.
char pendingFile[PATH_MAX + 1];
volatile std::sig_atomic_t pendingArmed = 0;

// Every signal that would end the program with the temporary file left behind.
std::vector<int> cleanedSignals() {
  std::vector<int> numbers = terminatingSignals();
  numbers.push_back(SIGPIPE);
  return numbers;
}

extern "C" void removePendingFile(int signal) {
  if (pendingArmed) ::unlink(pendingFile);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(signal);
  ::_exit(128 + signal);  // for a signal this system's default leaves alone
}

// Holds back the signals that would end the program while a file is being
// made or written in place: one that comes meanwhile ends the program once
// the file is known or whole.
class HeldSignals {
 public:
  HeldSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : cleanedSignals()) sigaddset(&set, signal);
    ::sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~HeldSignals() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};

// Makes the temporary file of `pattern` (mkostemp's), which a terminating
// signal removes from the moment it exists; -1 and errno when it cannot.
int makeTemporary(std::string& pattern) {
  if (pattern.size() > PATH_MAX) {
    errno = ENAMETOOLONG;
    return -1;
  }
  for (int signal : cleanedSignals()) {
    struct sigaction action {};
    if (::sigaction(signal, nullptr, &action) == 0 &&
        (action.sa_handler == SIG_IGN || action.sa_handler == removePendingFile))
      continue;
    action.sa_handler = removePendingFile;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    ::sigaction(signal, &action, nullptr);
  }
  HeldSignals held;  // until the handler knows the name
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) {
    std::memcpy(pendingFile, pattern.c_str(), pattern.size() + 1);
    pendingArmed = 1;
  }
  return fd;
}

void disarmPendingFile() {
  pendingArmed = 0;
}

// The standard stream, 1 or 2, that `name` stands for; -1 for any other name.
// A link to the very file behind a stream (/dev/stdout where the system makes
// it a link) is that stream too: replacing it would lose what the stream's
// file held and what is written to it after this program.
int standardStream(const std::string& name) {
  if (name == "-") return STDOUT_FILENO;
  constexpr std::string_view kNames[][3] = {
      {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"},
      {"/dev/stderr", "/dev/fd/2", "/proc/self/fd/2"},
  };
  for (int stream : {STDOUT_FILENO, STDERR_FILENO})
    for (std::string_view known : kNames[stream - 1])
      if (name == known) return stream;
  struct stat link {};
  struct stat named {};
  if (::lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode) ||
      ::stat(name.c_str(), &named) != 0)
    return -1;
  for (int stream : {STDOUT_FILENO, STDERR_FILENO}) {
    struct stat open {};
    if (::fstat(stream, &open) == 0 && open.st_dev == named.st_dev && open.st_ino == named.st_ino)
      return stream;
  }
  return -1;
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

// Where the file named `name` really is: through symbolic links to their
// target, so that a link stays a link, also one to a file not yet there.
std::string resolved(const std::string& name) {
  std::string path = name;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char buffer[PATH_MAX + 1];
    if (::realpath(path.c_str(), buffer) != nullptr) return buffer;
    ssize_t n = ::readlink(path.c_str(), buffer, PATH_MAX);
    if (n <= 0) return path;
    std::string to(buffer, static_cast<std::size_t>(n));
    path = to.front() == '/' ? to : directoryOf(path) + "/" + to;
  }
  return path;
}

// A pattern for mkostemp in `folder`, hidden and named after `base`, that
// fits wherever `base` itself would: the name is shortened where the folder's
// longest name or the system's longest path would not hold it whole.
std::string temporaryPattern(const std::string& folder, const std::string& base) {
  constexpr std::string_view kSuffix = ".XXXXXX";
  long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  if (nameMax <= 0) nameMax = NAME_MAX;
  const std::size_t added = 1 + kSuffix.size();  // the leading dot and the suffix
  std::size_t keep = base.size();
  if (keep + added > static_cast<std::size_t>(nameMax))
    keep = static_cast<std::size_t>(std::max<long>(nameMax - static_cast<long>(added), 0));
  const std::size_t around = folder.size() + 1 + added;
  if (around + keep >= PATH_MAX) keep = around >= PATH_MAX ? 0 : PATH_MAX - 1 - around;
  std::string pattern = folder + "/.";
  pattern.append(base, 0, keep);
  pattern += kSuffix;
  return pattern;
}

// Whether a failed fsync says only that the file system has no such promise
// to keep, as a pipe or some network and virtual file systems answer.
bool syncUnsupported(int err) {
  return err == EINVAL || err == ENOTSUP || err == EOPNOTSUPP;
}

#if PONDER_HAVE_FALLOCATE
// Whether a failed posix_fallocate says only that the file system reserves
// no blocks ahead.
bool reservingUnsupported(int err) {
  return err == EINVAL || err == ENOTSUP || err == EOPNOTSUPP || err == ENOSYS;
}
#endif

}  // namespace

Output::Output(const std::string& name) : name_(name) {
  // Beyond the file-size limit a write fails (EFBIG), as on a full disk,
  // instead of the signal ending the program with the file half written.
  std::signal(SIGXFSZ, SIG_IGN);
  if (int stream = standardStream(name); stream >= 0) {
    openStream(stream);
    return;
  }
  struct stat existing {};
  const bool exists = ::stat(name.c_str(), &existing) == 0;
  // A name that cannot be there (too long, under a file) is told at once.
  if (!exists && errno != ENOENT) fail();
  if (exists && !S_ISREG(existing.st_mode)) {
    // A device or a pipe is written as it is: there is nothing to replace.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fail();
    adopt(fd, "wb");
  } else {
    openReplacement(name, exists, existing.st_mode & 0777);
  }
}

// The stream of `fd`, which is closed when there can be none.
void Output::adopt(int fd, const char* mode) {
  file_ = ::fdopen(fd, mode);
  if (file_) return;
  int err = errno;
  ::close(fd);
  errno = err;
  fail();
}

// Written where the stream stands, after what came before it. A stream that
// cannot be written (closed when the program started) fails at once, before
// any input is read.
void Output::openStream(int fd) {
  if (name_ == "-") name_ = "standard output";
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY) {
    errno = EBADF;
    fail();
  }
  if (fd == STDOUT_FILENO) {
    file_ = stdout;
  } else {
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (copy < 0) fail();
    adopt(copy, "wb");
  }
  widenPipe();
}

// The listing is a private conversation, and so is every rendering of it: a
// new file is readable by its owner alone, as ponder's own is; one that is
// replaced keeps its permissions.
void Output::openReplacement(const std::string& name, bool exists, unsigned mode) {
  target_ = resolved(name);
  temporary_ = temporaryPattern(directoryOf(target_), baseOf(target_));
  int fd = makeTemporary(temporary_);
  if (fd < 0) {
    temporary_.clear();
    if (exists && errno == EACCES) {
      // A file the user may write in a folder they may not.
      target_.clear();
      openInPlace(name);
      return;
    }
    target_.clear();
    fail();
  }
  if (exists) (void)::fchmod(fd, mode);
  adopt(fd, "wb");
}

// Nothing can stand beside the file, so the rendering waits in the temporary
// folder and is copied over the file once it is complete; the file is opened
// now, without emptying it, so that a file that cannot be written is told at
// once.
void Output::openInPlace(const std::string& name) {
  inPlace_ = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
  if (inPlace_ < 0) fail();
  // What fails from here to the copy fails in the temporary folder, which
  // the user may have to mend: it is named, and so is where it comes from.
  const char* folder = std::getenv("TMPDIR");
  const bool given = folder != nullptr && *folder;
  if (!given) folder = "/tmp";
  temporaryFolder_ = std::string("the temporary folder ") + folder +
                     (given ? " (TMPDIR)" : " (TMPDIR is not set)");
  temporary_ = temporaryPattern(folder, baseOf(name));
  int fd = makeTemporary(temporary_);
  if (fd < 0) {
    temporary_.clear();
    fail();
  }
  adopt(fd, "w+b");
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

void Output::flush() {
  // A write that failed inside the stream (the PDF surface's) leaves its mark.
  if (std::fflush(file_) != 0 || std::ferror(file_)) fail();
}

void Output::close() {
  flush();
  if (file_ == stdout) return;
  if (inPlace_ >= 0) copyInPlace();
  // The data is on the disk before the name points at it: a crash just after
  // the rename leaves the whole rendering, or the file that was there.
  if (!target_.empty() && ::fsync(fileno(file_)) != 0 && !syncUnsupported(errno)) fail();
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) fail();
  if (!target_.empty()) {
    // Only a file is replaced: whatever else took its name meanwhile stays.
    struct stat now {};
    if (::lstat(target_.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
      complain(name_ + ": no longer a regular file; left as it is");
      discard();
      std::exit(1);
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail();
    disarmPendingFile();
    temporary_.clear();
  }
  discard();
}

void Output::closeIncomplete() {
  if (!temporary_.empty()) {
    discard();
    return;
  }
  flush();
  if (file_ == stdout) return;
  std::FILE* file = file_;
  file_ = nullptr;
  if (std::fclose(file) != 0) fail();
}

// The temporary file's bytes over the file's own. Room for them is made sure
// of before the first byte of the file is touched, so that a full disk or
// the file-size limit leaves the file as it was; only at the end is what is
// left of a longer file cut off.
void Output::copyInPlace() {
  HeldSignals held;
  copying_ = true;
  const int from = fileno(file_);
  struct stat old {};
  struct stat rendering {};
  if (::fstat(inPlace_, &old) != 0) fail();
  if (::fstat(from, &rendering) != 0) failAt(temporaryFolder_);
  std::vector<char> chunk(Output::kWriteSize);
  const off_t oldSize = old.st_size;
  const off_t newSize = rendering.st_size;
  // What lies past `copyEnd` was written while the room was made.
  const off_t copyEnd = reserveRoom(from, oldSize, newSize, chunk);
  copyRange(from, 0, copyEnd, chunk);
  if (newSize < oldSize && ::ftruncate(inPlace_, newSize) != 0) fail();
  if (::fsync(inPlace_) != 0 && !syncUnsupported(errno)) fail();
  const int fd = inPlace_;
  inPlace_ = -1;
  if (::close(fd) != 0) fail();
}

// Makes the file written in place, `oldSize` bytes long, hold room for
// `newSize` bytes without changing a byte it holds. The system reserves the
// blocks where it can; elsewhere the rendering's bytes past the file's end
// are written first, where they belong. Returns the offset up to which the
// rendering is still to be copied. When the room cannot be had the file is
// cut back to its old length, which leaves it as it was, and the program ends.
off_t Output::reserveRoom(int from, off_t oldSize, off_t newSize, std::vector<char>& chunk) {
  if (newSize == 0) return 0;
#if PONDER_HAVE_FALLOCATE
  // A file system that cannot reserve blocks says so; any other answer is
  // whether the room is there.
  if (const int err = ::posix_fallocate(inPlace_, 0, newSize); !reservingUnsupported(err)) {
    if (err == 0) return newSize;
    (void)::ftruncate(inPlace_, oldSize);
    errno = err;
    fail();
  }
#endif
  if (newSize <= oldSize) return newSize;
  if (!copyRange(from, oldSize, newSize, chunk, false)) {
    const int err = errno;
    (void)::ftruncate(inPlace_, oldSize);
    errno = err;
    fail();
  }
  return oldSize;
}

// Copies the bytes from `begin` to `end` of the temporary file `from` to the
// same offsets of the file written in place. A failure ends the program, or
// returns false (errno) when not `endOnFailure`.
bool Output::copyRange(int from, off_t begin, off_t end, std::vector<char>& chunk,
                       bool endOnFailure) {
  for (off_t at = begin; at < end;) {
    const auto want = static_cast<std::size_t>(std::min<off_t>(end - at, chunk.size()));
    ssize_t n = ::pread(from, chunk.data(), want, at);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;  // the temporary file is shorter than it was
    if (n <= 0) {
      if (!endOnFailure) return false;
      failAt(temporaryFolder_);
    }
    for (ssize_t done = 0; done < n;) {
      ssize_t written =
          ::pwrite(inPlace_, chunk.data() + done, static_cast<std::size_t>(n - done), at + done);
      if (written < 0 && errno == EINTR) continue;
      if (written < 0) {
        if (!endOnFailure) return false;
        fail();
      }
      done += written;
    }
    at += n;
  }
  return true;
}

void Output::fail() {
  failAt(name());
}

void Output::failAt(const std::string& where) {
  int err = errno;
  complain(where + ": " + std::strerror(err));
  discard();
  std::exit(1);
}

void Output::discard() {
  if (inPlace_ >= 0) {
    ::close(inPlace_);
    inPlace_ = -1;
  }
  if (temporary_.empty()) return;
  ::unlink(temporary_.c_str());
  disarmPendingFile();
  temporary_.clear();
}

// A pipe gets room for several buffers where the system tells and sets a
// pipe's size (Linux); one that cannot grow (the user's limit on pipe memory) gets smaller writes.
void Output::widenPipe() {
  struct stat status {};
  const int fd = fileno(file_);
  if (fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
#if PONDER_HAVE_PIPE_SIZE
  constexpr int kPipeSize = 1 << 20;
  int size = fcntl(fd, F_GETPIPE_SZ);
  if (size > 0 && size < kPipeSize && fcntl(fd, F_SETPIPE_SZ, kPipeSize) >= 0) size = kPipeSize;
  if (size > 0) writeSize_ = std::min(kWriteSize, static_cast<std::size_t>(size) / 2);
#endif
}

}  // namespace ponder::listing
