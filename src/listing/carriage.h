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

  // Printing.
  void printRun(const char* text, std::size_t count);                  // printable ASCII
  void printUpperHalf(const unsigned char* bytes, std::size_t count);  // 128 to 255

  // The control codes that act (BS, HT, LF, VT, FF, CR, SO, SI, DC2, DC4,
  // CAN); any other prints nothing.
  void control(unsigned char byte);
  // CR and LF together, as ponder ends every line.
  void newLine();
  // ESC E and ESC F, which ponder writes on every line.
  void setEmphasised(bool on) {
    emphasised_ = on;
    style_ = static_cast<std::uint8_t>((style_ & ~kEmphasised) | (on ? kEmphasised : 0));
  }

  // An escape code with its arguments, all there; ESC D and ESC B are the
  // stop lists below, and codes that change nothing on the page are ignored.
  void command(unsigned char code, const unsigned char* args, std::size_t count);
  // ESC D: the tab stops that follow replace the old ones.
  void startTabStops();
  void addTabStop(unsigned char column);

 private:
  void restart();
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
};

// The path of nearly every character, here so that the reader inlines it.

namespace detail {

// Whether the run `text` (not empty) strikes anything but blanks. Most runs
// end in a letter; only a run ending in a blank needs the whole look.
[[gnu::always_inline]] inline bool hasInk(std::string_view text) {
  return text.back() != ' ' || text.find_first_not_of(' ') != std::string_view::npos;
}

}  // namespace detail

// The common path of text follows, each step small enough to be inlined where
// it is taken.

// A span of `cells` characters from `at` in the page's text. The fields are
// stored one by one: a span built whole on the stack and then copied costs a
// stall of the processor on every line.
[[gnu::always_inline]] inline void Carriage::newSpan(int x, int step, std::uint8_t style,
                                                     std::uint32_t at, std::uint32_t cells) {
  Span& span = page_.spans.emplace_back();
  span.x = x;
  span.advance = step;
  span.style = style;
  span.textBegin = at;
  span.textEnd = at + cells;
  span.cells = cells;
}

[[gnu::always_inline]] inline void Carriage::startLine() {
  auto at = static_cast<std::uint32_t>(page_.spans.size());
  Line& line = page_.lines.emplace_back();
  line.y = y_;
  line.spanBegin = line.spanEnd = at;
  bufferSpan_ = at;
  bufferX_ = x_;
}

[[gnu::always_inline]] inline void Carriage::lineFeed(int distance) {
  const int y = y_ + distance;
  if (distance > 0 && y < (skip_ > 0 ? page_.length - skip_ : page_.length)) {
    // The paper moves on within the page.
    y_ = y;
    startLine();
    return;
  }
  feedPaper(distance);
}

[[gnu::always_inline]] inline void Carriage::newLine() {
  if (oneLineDouble_) {
    oneLineDouble_ = false;
    refresh();
  }
  x_ = leftMargin_;
  lineFeed(lineSpacing_);
}

[[gnu::always_inline]] inline void Carriage::append(std::string_view utf8, std::uint32_t cells,
                                                    int step) {
  Line& line = page_.lines.back();
  const std::uint8_t current = style_;
  bool extend = false;
  if (line.spanEnd > line.spanBegin && line.spanEnd - 1 >= bufferSpan_) {
    const Span& last = page_.spans.back();
    extend = last.style == current && last.advance == step &&
             last.x + static_cast<int>(last.cells) * step == x_;
  }
  if (!extend) {
    if (line.spanEnd - line.spanBegin >= kMaxSpansPerLine ||
        page_.spans.size() >= kMaxSpansPerPage) {
      dropped_ += cells;
      x_ += static_cast<int>(cells) * step;
      return;
    }
    auto at = static_cast<std::uint32_t>(page_.text.size());
    newSpan(x_, step, current, at, 0);
    line.spanEnd = static_cast<std::uint32_t>(page_.spans.size());
  }
  Span& span = page_.spans.back();
  if (!line.ink && !utf8.empty()) line.ink = detail::hasInk(utf8);
  page_.text.append(utf8);
  span.textEnd = static_cast<std::uint32_t>(page_.text.size());
  span.cells += cells;
  x_ += static_cast<int>(cells) * step;
}

[[gnu::always_inline]] inline void Carriage::printRun(const char* text, std::size_t count) {
  const int step = advance_;
  while (count > 0) {
    if (x_ + step > rightMargin_) {
      // The line is full: the printer starts a new one by itself.
      x_ = leftMargin_;
      lineFeed(lineSpacing_);
    }
    auto fit = static_cast<std::size_t>((rightMargin_ - x_) / step);
    std::size_t n = std::min(fit, count);
    append(std::string_view(text, n), static_cast<std::uint32_t>(n), step);
    text += n;
    count -= n;
  }
}

}  // namespace ponder::listing
