#pragma once
// The trace of a conversation in a file: one record a line, each handed to
// the system as its turn ends, so that a reader of the file sees every turn
// that has ended even while the conversation goes on.

#include <string>
#include <string_view>

#include "platform/trace_sink.h"

namespace ponder {

class TraceFile final : public TraceSink {
 public:
  // Creates `path`, or empties the file there; throws std::runtime_error
  // saying why when it cannot. A new file is the user's alone (mode 0600),
  // as the listing is: it holds every reply.
  explicit TraceFile(const std::string& path);
  ~TraceFile() override;
  TraceFile(const TraceFile&) = delete;
  TraceFile& operator=(const TraceFile&) = delete;

  // Writes `record` and a line end. After a failure nothing more is written.
  void writeRecord(std::string_view record) override;

  // What stopped the trace ("No space left on device"), empty while it goes on.
  const std::string& failure() const { return failure_; }
  // The records written whole.
  int recordsWritten() const { return written_; }

 private:
  int fd_;
  std::string failure_;
  std::string line_;
  int written_ = 0;
};

}  // namespace ponder
