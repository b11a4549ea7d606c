#pragma once
// The page model of a listing: pages of lines, lines of spans, each span a run
// of characters in one style and one pitch. The reader fills it from printer
// bytes; the renderers read it and never see a printer code.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ponder::listing {

// Horizontal positions count in 1/120 inch, vertical ones in 1/1080 inch, so
// every pitch and line spacing of the printer is a whole number of units.
inline constexpr int kDotsPerInchX = 120;
inline constexpr int kUnitsPerInchY = 1080;
inline constexpr int kPicaAdvance = 12;                      // 10 characters an inch
inline constexpr int kColumns = 80;                          // the carriage at 10 pitch
inline constexpr int kLineHeight = 180;                      // 6 lines an inch
inline constexpr int kDefaultPageLength = 66 * kLineHeight;  // 11 inch continuous paper

// The paper the pages are shown on: plain white, or continuous stationery with
// pale green bands three lines deep.
enum class Paper { kPlain, kGreenbar };

// How a character is struck, as bits.
enum Style : std::uint8_t {
  kPlain = 0,
  kEmphasised = 1,    // each dot struck twice, the second a little to the right
  kDoubleStrike = 2,  // the whole line struck twice, the second a little lower
  kItalic = 4,
  kUnderline = 8,
};

// Characters side by side from `x`, each `advance` units wide.
struct Span {
  int x = 0;
  int advance = kPicaAdvance;
  std::uint8_t style = kPlain;
  std::uint32_t textBegin = 0;  // UTF-8 text in Page::text
  std::uint32_t textEnd = 0;
  std::uint32_t cells = 0;  // characters in the span
};

// One printed line: the spans struck at vertical position `y`, in the order the
// printer struck them (spans overlap where the carriage went back over the line).
struct Line {
  int y = 0;  // from the top of the page to the top of the line
  std::uint32_t spanBegin = 0;
  std::uint32_t spanEnd = 0;
  bool ink = false;  // something other than blanks was struck
};

struct Page {
  int number = 1;                   // counting from 1 in each listing
  int length = kDefaultPageLength;  // height of the form, in vertical units
  bool endedByFormFeed = false;     // a form feed ejected it (as opposed to running off its end)
  int skip = 0;  // the skip-over-perforation distance in force when it ended, 0 when off
  std::vector<Line> lines;
  std::vector<Span> spans;
  std::string text;

  std::string_view textOf(const Span& span) const {
    return std::string_view(text).substr(span.textBegin, span.textEnd - span.textBegin);
  }
  bool hasInk() const;
  void clear();
  // How far below the sheet's top edge the form's first line is printed: half
  // the skip-over-perforation distance in whole lines, so that the perforation
  // falls in the middle of the skip and no line is printed on the sheet's edge;
  // less where the page's last line would not fit below it.
  int topMargin() const;
};

// Receives each page as soon as it is complete; the page is reused afterwards.
class PageSink {
 public:
  virtual ~PageSink() = default;
  virtual void page(const Page& page) = 0;
  // The listing has ended: no more pages come from it.
  virtual void endOfListing() {}
};

}  // namespace ponder::listing
