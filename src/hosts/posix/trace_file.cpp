/*
 * Sends each record with its line end straight to the descriptor from one reused buffer; the first
 * failure is kept and silences later calls.
 */
#include "hosts/posix/trace_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace ponder {

TraceFile::TraceFile(const std::string& path)
    : fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0600)) {
  if (fd_ < 0) throw std::runtime_error(std::strerror(errno));
}

TraceFile::~TraceFile() {
  if (fd_ >= 0) ::close(fd_);
}

void TraceFile::writeRecord(std::string_view record) {
  if (!failure_.empty()) return;
  line_.assign(record);
  line_ += '\n';
  std::string_view rest = line_;
  while (!rest.empty()) {
    const ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // Bytes of this record already written stay in the file, uncounted.
      failure_ = n < 0 ? std::strerror(errno) : "the file took nothing";
      return;
    }
    // A short write goes on: 4 of 10 bytes taken leaves 6.
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  ++written_;
}

}  // namespace ponder
