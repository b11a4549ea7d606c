#pragma once
// Turns the bytes a terminal sends into keys of the PC keyboard's form:
// printable characters as themselves, Enter as 13, Backspace as 8, Escape as
// 27, extended keys as code 0 and the scan code. The decoder is pure, so it is
// tested on byte sequences with no terminal at all.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ponder {

// One terminal sequence and the key it stands for.
using KeySequence = std::pair<std::string, std::string>;

class KeyDecoder {
 public:
  // `sequences` usually holds the terminal's own key strings (from terminfo)
  // followed by standardKeySequences().
  explicit KeyDecoder(std::vector<KeySequence> sequences);

  // The escape sequences that common terminals (xterm and its kin, the Linux
  // console, VT100/VT220) send for the keys the program knows.
  static std::vector<KeySequence> standardKeySequences();

  void feed(std::string_view bytes) { buffer_ += bytes; }

  // The next complete key, or "" when none is complete. While the buffer holds
  // the start of an escape sequence, nothing is returned unless `escapeTimedOut`
  // says no more bytes came in time: then a lone ESC is the Escape key.
  // An unknown escape sequence is swallowed whole and given as the extended key
  // with scan code 0, which nothing acts on.
  std::string next(bool escapeTimedOut);

  // True while the buffer holds the start of an escape sequence.
  bool waitingForSequence() const;
  bool empty() const { return buffer_.empty(); }

 private:
  std::vector<KeySequence> sequences_;
  std::string buffer_;
};

}  // namespace ponder
