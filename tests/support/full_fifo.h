#pragma once
// A printer that takes nothing: a named pipe, full, that nobody reads.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace ponder::test {

class FullFifo {
 public:
  // Makes the pipe at `path` and fills it; `ok()` says whether that worked.
  explicit FullFifo(const std::filesystem::path& path) {
    if (mkfifo(path.c_str(), 0600) != 0) return;
    // The reader is held open, so that writes wait rather than fail.
    reader_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    filler_ = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (filler_ < 0) return;
#if PONDER_HAVE_PIPE_SIZE
    fcntl(filler_, F_SETPIPE_SZ, 4096);  // fewer bytes to fill it with
#endif
    std::string block(4096, '.');
    while (write(filler_, block.data(), block.size()) > 0) {
    }
  }
  ~FullFifo() {
    if (filler_ >= 0) close(filler_);
    if (reader_ >= 0) close(reader_);
  }
  FullFifo(const FullFifo&) = delete;
  FullFifo& operator=(const FullFifo&) = delete;

  bool ok() const {
    return reader_ >= 0 && filler_ >= 0;
  }

 private:
  int reader_ = -1, filler_ = -1;
};

}  // namespace ponder::test
