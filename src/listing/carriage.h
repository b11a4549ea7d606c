#pragma once
// The printer's carriage and paper: where the next character goes, the
// settings the printer codes change, and the page being printed. The byte
// reader (reader.h) decodes the codes and calls one operation for each; this
// side never sees a byte of a code, only what it does.

#include <array>
#include <cstdint>
#include <string_view>

#include "listing/page.h"

namespace ponder::listing {

class Carriage {
 public:
  explicit Carriage(PageSink& sink);

  // Most overprinted spans one line keeps, and one page.
  static constexpr std::size_t kMaxSpansPerLine = 1024;
  static constexpr std::size_t kMaxSpansPerPage = 1 << 17;

  // Characters not recorded because one line or one page was overprinted
  // beyond what the carriage keeps (a listing of ordinary text never is).
  std::uint64_t droppedCharacters() const { return dropped_; }

  // The listing has ended: the page in the printer comes out when anything
  // was printed on it, and the printer starts afresh for the next listing.
  void finish();

  // Characters: printable ASCII (32 to 126), which is its own UTF-8, and
  // the code page's upper half (128 to 255).
  void printAscii(std::string_view text) { print(text, true); }
  void printUpperHalf(std::string_view cp437) { print(cp437, false); }

  // A control code: BS, HT, LF, VT, FF, CR, SO, SI, DC2, DC4 and CAN act;
  // any other prints nothing.
  void control(unsigned char byte) {
    // CR and LF end nearly every line: taken here, where the reader inlines
    // them, and before a switch whose jump table the processor mispredicts.
    if (byte == 13)
      carriageReturn();
    else if (byte == 10)
      newLine();
    else
      otherControl(byte);
  }

  // The print modes, each switched on and off by its own codes; the first
  // four are the Style bits of the characters printed in them.
  enum class Mode : std::uint8_t {
    kEmphasised = listing::kEmphasised,
    kDoubleStrike = listing::kDoubleStrike,
    kItalic = listing::kItalic,
    kUnderline = listing::kUnderline,
    kDoubleWidth = 16,
    kOneLineDouble = 32,  // double width until the line ends
    kCondensed = 64,
  };
  enum class Pitch : std::uint8_t { kPica, kElite, kFifteen };

  // What the escape codes do, their arguments in the units named.
  void reset();  // the settings as the printer starts, the line not yet printed dropped
  void setMode(Mode mode, bool on) {
    const auto bit = static_cast<std::uint8_t>(mode);
    modes_ = static_cast<std::uint8_t>(on ? modes_ | bit : modes_ & ~bit);
  }
  void setPitch(Pitch pitch);
  void setLineSpacing(int distance);  // vertical units
  void feed(int distance);            // the paper moves on, the carriage stays
  void setPageLength(int length);     // vertical units; 0 changes nothing
  void setPageLengthInLines(int lines);
  void setSkip(int lines);  // over the perforation; 0 ends it, one as long as the page is refused
  void setRightMargin(int column);  // in characters of the pitch, as the left margin
  void setLeftMargin(int column);
  void moveTo(int x);         // horizontal units from the left margin
  void moveBy(int distance);  // horizontal units from where the carriage stands
  // The tab stops that follow replace the old ones, in columns of the pitch.
  void startTabStops();
  void addTabStop(unsigned char column);

 private:
  void restart();
  void print(std::string_view cp437, bool ascii);
  void append(std::string_view cp437, bool ascii, int step);
  void otherControl(unsigned char byte);
  // The steps of every line, here so that the reader's text loop inlines them.
  void newLine() {
    setMode(Mode::kOneLineDouble, false);
    x_ = leftMargin_;
    lineFeed(lineSpacing_);
  }
  void carriageReturn() {
    x_ = leftMargin_;
    bufferSpan_ = page_.spans.size();
    bufferX_ = x_;
  }
  void lineFeed(int distance) {
    const int y = y_ + distance;
    if (distance > 0 && y < (skip_ > 0 ? page_.length - skip_ : page_.length)) {
      y_ = y;
      startLine();
    } else {
      feedPaper(distance);
    }
  }
  void feedPaper(int distance);  // lineFeed() where the paper stays or the page ends
  void startLine() {
    const auto at = static_cast<std::uint32_t>(page_.spans.size());
    page_.lines.push_back(Line{.y = y_, .spanBegin = at, .spanEnd = at});
    bufferSpan_ = at;
    bufferX_ = x_;
  }
  void formFeed();
  void endPage(bool byFormFeed);
  void cancelLine();
  void horizontalTab();
  bool has(Mode mode) const { return (modes_ & static_cast<std::uint8_t>(mode)) != 0; }
  int baseAdvance() const;  // of one character in the pitch, before double width
  int advance() const;
  std::uint8_t style() const;  // of the next character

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
  Pitch pitch_ = Pitch::kPica;
  std::uint8_t modes_ = 0;      // the Mode bits in force
  std::array<int, 32> tabs_{};  // set by ESC D, from the left margin; else every 8 characters
  std::size_t tabCount_ = 0;
  bool customTabs_ = false;  // ESC D set the stops (none at all when it set none)
};

}  // namespace ponder::listing
