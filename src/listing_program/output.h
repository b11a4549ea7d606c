#pragma once
// Where ponder-listing writes: a standard stream, a device, or a file that
// appears under its name only when it is complete. A file is written under a
// temporary name beside it and renamed into place at the end, so that no
// failure (an input that cannot be read, a full disk, the file-size limit, a
// signal) leaves half a rendering under the name asked for, nor touches the
// file that was there.

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace ponder::listing {

class Output {
 public:
  // Opens `name`: "-" or a name of standard output or standard error is that
  // stream, written where it stands. A failure ends the program.
  explicit Output(const std::string& name);
  ~Output();  // a file not yet closed is removed
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  std::FILE* file() { return file_; }
  bool isTerminal() const;
  // The name messages use: the file's, or "standard output"; while a file to
  // be written in place is still being made, the temporary folder's, where
  // the rendering is.
  const std::string& name() const { return inPlace_ >= 0 && !copying_ ? temporaryFolder_ : name_; }

  // Writes the buffer straight to the file, past the stream's small buffer:
  // one system call for each buffer in the usual case.
  void write(std::string& buffer);

  // Completes the output: flushed, and a file put in place.
  void close();
  // Ends an output that a failure already told has left incomplete: a stream
  // or a device keeps what it was sent; a file is left as it was.
  void closeIncomplete();

  // Tells what failed (errno), removes what was written and ends the program
  // with status 1.
  [[noreturn]] void fail();
  // Removes what was written, for a failure already told.
  void discard();

  // Bytes worth writing at once: a large buffer, or into a pipe at most half
  // of what the pipe holds, so that the program renders the next while the
  // reader at the other end takes the last.
  std::size_t writeSize() const { return writeSize_; }
  static constexpr std::size_t kWriteSize = 1 << 18;

 private:
  void openStream(int fd);
  void openReplacement(const std::string& name, bool exists, unsigned mode);
  void openInPlace(const std::string& name);
  void adopt(int fd, const char* mode);
  void flush();
  [[noreturn]] void failAt(const std::string& where);
  void copyInPlace();
  off_t reserveRoom(int from, off_t oldSize, off_t newSize, std::vector<char>& chunk);
  bool copyRange(int from, off_t begin, off_t end, std::vector<char>& chunk,
                 bool endOnFailure = true);
  void widenPipe();

  std::string name_;
  std::string target_;     // the file renamed into, when one is replaced
  std::string temporary_;  // the file written, while it is not yet in place
  // A file in a folder where nothing can stand beside it: kept open, and
  // written from the temporary file once the rendering is complete.
  int inPlace_ = -1;
  std::string temporaryFolder_;  // how messages name it, saying where it comes from
  bool copying_ = false;         // the temporary file is being copied in place
  std::FILE* file_ = nullptr;
  std::size_t writeSize_ = kWriteSize;
};

}  // namespace ponder::listing
