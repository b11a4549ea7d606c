#pragma once
// The byte reader: a streaming interpreter of the Epson ESC/P codes a listing
// holds. It keeps one page in memory and hands each page to a PageSink as soon
// as the paper leaves it, so a listing of any length needs the same memory.

#include <array>
#include <cstdint>
#include <string_view>

#include "listing/page.h"

namespace ponder::listing {

class Reader {
 public:
  explicit Reader(PageSink& sink);

  // Bytes of the listing, in as many pieces as convenient; a code may be
  // split across pieces.
  void feed(std::string_view bytes);

  // The listing has ended. A code cut short by the end is dropped; the page in
  // the printer comes out when anything was printed on it.
  void finish();

  // Characters not recorded because one line or one page was overprinted
  // beyond what the reader keeps (a listing of ordinary text never is).
  std::uint64_t droppedCharacters() const { return dropped_; }

  // Most overprinted spans one line keeps, and one page.
  static constexpr std::size_t kMaxSpansPerLine = 1024;
  static constexpr std::size_t kMaxSpansPerPage = 1 << 17;

 private:
  enum class Mode : std::uint8_t { kText, kEscape, kArguments, kSkip, kSkipToNul, kSkipRle };

  void restart();
  void control(unsigned char byte);
  void skip(std::uint64_t count);
  void escape(unsigned char code);
  void command();  // an escape code with all its arguments
  const char* readText(const char* p, const char* end);
  void printRun(const char* text, std::size_t count);                  // printable ASCII
  void printUpperHalf(const unsigned char* bytes, std::size_t count);  // 128 to 255
  void newSpan(int x, int step, std::uint8_t style, std::uint32_t at, std::uint32_t cells);
  void append(std::string_view utf8, std::uint32_t cells, int advance);
  void carriageReturn();
  void lineFeed(int distance);
  void feedPaper(int distance);  // lineFeed past the common case
  void formFeed();
  void endPage(bool byFormFeed);
  void startLine();
  void cancelLine();
  void reset();
  void setPageLength(int length);
  void horizontalTab();
  void newLine();
  int baseAdvance() const;
  void refresh();  // style_ and advance_ from the settings

  // The UTF-8 of the code page's characters 128 to 255.
  struct Encoded {
    std::array<char, 4> bytes{};
    std::uint8_t size = 0;
  };
  std::array<Encoded, 128> upperHalf_;

  PageSink& sink_;
  Page page_;
  std::uint64_t dropped_ = 0;

  // Where the next character goes.
  int x_ = 0;
  int y_ = 0;
  std::size_t bufferSpan_ = 0;  // first span of the line not yet printed (CAN removes from here)
  int bufferX_ = 0;

  // Printer settings.
  int lineSpacing_ = kLineHeight;
  int pageLength_ = kDefaultPageLength;
  int skip_ = 0;  // skip-over-perforation distance, 0 when off
  int leftMargin_ = 0;
  int rightMargin_ = kColumns * kPicaAdvance;
  enum class Pitch : std::uint8_t { kPica, kElite, kFifteen } pitch_ = Pitch::kPica;
  bool condensed_ = false;
  bool doubleWidth_ = false;
  bool oneLineDouble_ = false;  // SO: double width until the line ends
  bool emphasised_ = false;
  bool doubleStrike_ = false;
  bool italic_ = false;
  bool underline_ = false;
  std::uint8_t style_ = kPlain;  // of the next character
  int advance_ = kPicaAdvance;
  std::array<int, 32> tabs_{};  // set by ESC D, from the left margin; else every 8 characters
  std::size_t tabCount_ = 0;
  bool customTabs_ = false;  // ESC D set the stops (none at all when it set none)

  // The code being read.
  Mode mode_ = Mode::kText;
  unsigned char command_ = 0;
  std::array<unsigned char, 8> args_{};
  std::size_t argCount_ = 0;
  std::size_t argsNeeded_ = 0;
  std::uint64_t skipCount_ = 0;    // bytes to skip (kSkip), or unpacked bytes left (kSkipRle)
  std::uint64_t rleLiterals_ = 0;  // literal bytes left after an RLE counter
  bool rleRepeat_ = false;         // the byte an RLE counter repeats is next
  bool collectTabs_ = false;       // kSkipToNul collecting ESC D stops
};

}  // namespace ponder::listing
