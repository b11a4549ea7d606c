#pragma once
// Keys from input that comes a line at a time (a terminal in its canonical
// mode, a pipe, a file): each line's characters, decoded by the input's
// character set, followed by Enter, so that the reply editor and the line
// input act on a line as on keys typed. What is no character of a line is
// left out: a key's escape sequence, Escape, a carriage return.

#include <deque>
#include <string>
#include <string_view>

#include "hosts/posix/key_decoder.h"

namespace ponder {

class LineKeys {
 public:
  explicit LineKeys(InputCharset charset = {});

  void feed(std::string_view bytes);
  // The input has ended: an unfinished last line counts as a line.
  void endOfInput();

  // The next key of the lines received, or "" when no whole line is waiting.
  std::string nextKey();
  // Input has ended and every key of it has been taken.
  bool exhausted() const { return ended_ && keys_.empty(); }
  // Drops the lines received and not yet taken, and the unfinished one.
  void discard();

 private:
  void endLine();

  KeyDecoder decoder_;
  std::string line_;  // the bytes of the unfinished line
  std::deque<std::string> keys_;
  bool ended_ = false;
};

}  // namespace ponder
