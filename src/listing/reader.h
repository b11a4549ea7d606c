#pragma once
// The byte reader: a streaming decoder of the Epson ESC/P codes a listing
// holds. It splits the bytes into text, control codes and escape codes with
// their arguments, skips graphics data, and hands each to the carriage
// (carriage.h), which keeps one page and passes it to a PageSink as soon as
// the paper leaves it, so a listing of any length needs the same memory.

#include <array>
#include <cstdint>
#include <string_view>

#include "listing/carriage.h"
#include "listing/page.h"

namespace ponder::listing {

class Reader {
 public:
  explicit Reader(PageSink& sink) : carriage_(sink) {}

  // Bytes of the listing, in as many pieces as convenient; a code may be
  // split across pieces.
  void feed(std::string_view bytes);

  // The listing has ended. A code cut short by the end is dropped; the page in
  // the printer comes out when anything was printed on it.
  void finish();

  // Characters not recorded because one line or one page was overprinted
  // beyond what the reader keeps (a listing of ordinary text never is).
  std::uint64_t droppedCharacters() const { return carriage_.droppedCharacters(); }

  static constexpr std::size_t kMaxSpansPerLine = Carriage::kMaxSpansPerLine;
  static constexpr std::size_t kMaxSpansPerPage = Carriage::kMaxSpansPerPage;

 private:
  enum class Mode : std::uint8_t {
    kText,
    kEscape,
    kArguments,
    kSkip,       // skipCount_ bytes of data
    kSkipRle,    // run-length packed data, skipCount_ bytes when unpacked
    kSkipToNul,  // a list ended by NUL
    kTabStops,   // ESC D's list of tab stops, ended by NUL
  };

  const char* readText(const char* p, const char* end);
  void escape(unsigned char code);
  void arguments();  // all the arguments of command_ are there

  Carriage carriage_;

  // The code being read.
  Mode mode_ = Mode::kText;
  unsigned char command_ = 0;
  std::array<unsigned char, 6> args_{};
  std::size_t argCount_ = 0;
  std::size_t argsNeeded_ = 0;
  std::uint64_t skipCount_ = 0;    // bytes to skip (kSkip), or unpacked bytes left (kSkipRle)
  std::uint64_t rleLiterals_ = 0;  // literal bytes left after an RLE counter
  bool rleRepeat_ = false;         // the byte an RLE counter repeats is next
};

}  // namespace ponder::listing
