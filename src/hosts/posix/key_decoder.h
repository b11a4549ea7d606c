#pragma once
// Turns the bytes a terminal sends into keys of the PC keyboard's form:
// printable characters as themselves, Enter as 13, Backspace as 8, Escape as
// 27, extended keys as code 0 and the scan code. Characters beyond ASCII are
// decoded by the terminal's character set and given as their code-page-437
// byte; those the code page lacks are left out. The decoder is pure, so it is
// tested on byte sequences with no terminal at all. Its work is linear in the
// bytes fed: every key is taken from a read position, and no sequence is
// looked for further than the longest one there is.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ponder {

// One terminal sequence and the key it stands for.
using KeySequence = std::pair<std::string, std::string>;

// How the terminal sends characters beyond ASCII: UTF-8, or one byte each by
// a table of the code-page-437 byte that each of 0x80..0xFF stands for (-1
// where the code page has no such character).
struct InputCharset {
  bool utf8 = true;
  std::array<std::int16_t, 128> high{};
};

class KeyDecoder {
 public:
  // `sequences` usually holds the terminal's own key strings (from terminfo)
  // followed by standardKeySequences().
  explicit KeyDecoder(std::vector<KeySequence> sequences, InputCharset charset = {});

  // The escape sequences that common terminals (xterm and its kin, the Linux
  // console, VT100/VT220) send for the keys the program knows.
  static std::vector<KeySequence> standardKeySequences();

  void feed(std::string_view bytes);

  // The next complete key, or "" when none is complete. While the buffer
  // starts with a key whose bytes may still be arriving (an escape sequence,
  // a UTF-8 character), nothing is returned unless `timedOut` says no more
  // bytes came in time: then a lone ESC is the Escape key and a broken
  // character is left out. When one known sequence is the start of another,
  // the longer one wins. An unknown escape sequence is swallowed whole and
  // given as the extended key with scan code 0, which nothing acts on.
  std::string next(bool timedOut);

  // True while the buffer starts with a key that may still be arriving.
  bool waitingForSequence() const;
  bool empty() const { return start_ == buffer_.size(); }

 private:
  std::string_view rest() const { return std::string_view(buffer_).substr(start_); }
  void consume(std::size_t count);
  std::string nextEscape(bool timedOut);

  std::vector<KeySequence> sequences_;
  InputCharset charset_;
  std::size_t longest_ = 0;  // bytes of the longest known sequence
  std::string buffer_;
  std::size_t start_ = 0;  // the read position in buffer_
};

}  // namespace ponder
