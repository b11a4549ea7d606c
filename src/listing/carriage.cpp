/*
 * Turns printed characters and printer settings into pages of lines and spans for the sink.
 * print() wraps text at the right margin and append() stores it in the last line of page_, so
 * startLine() must follow whatever clears the page. Paper movement goes through lineFeed(), and
 * endPage() passes a full page on and prepares the next. From bufferSpan_ on, the spans belong to
 * text that cancelLine() can still remove. Settings are held in page units, so a later change of
 * pitch or spacing leaves margins, tab stops and page length where they are.
 */
#include "listing/carriage.h"

#include <algorithm>

#include "platform/cp437.h"

namespace ponder::listing {
Carriage::Carriage(PageSink& sink) : sink_(sink) {
  restart();
}

// A page without ink is not passed on here, though the sink still hears that the listing ended.
// restart() comes last because it clears the skip_ and page_ read above.
void Carriage::finish() {
  if (page_.hasInk()) {
    page_.endedByFormFeed = false;
    page_.skip = skip_;
    sink_.page(page_);
  }
  sink_.endOfListing();
  restart();
}

void Carriage::restart() {
  page_.clear();
  page_.number = 1;
  x_ = y_ = 0;
  reset();
  page_.length = pageLength_;
  startLine();
}

// The margins stay at least 24 units apart, the widest step there is, so a fresh line takes at
// least one character and the loop ends.
void Carriage::print(std::string_view cp437, bool ascii) {
  const int step = advance();
  while (!cp437.empty()) {
    if (x_ + step > rightMargin_) {
      // The line is full: the printer starts a new one by itself.
      x_ = leftMargin_;
      lineFeed(lineSpacing_);
    }
    // Most runs fit whole: a multiplication tells, where a division costs more
    // than the rest of the run.
    const int room = rightMargin_ - x_;
    // With 60 units of room and a step of 12, ten characters are cut to five and the rest wraps.
    // Comparing n with room first keeps the product from overflowing.
    std::size_t n = cp437.size();
    if (n > static_cast<std::size_t>(room) || static_cast<int>(n) * step > room)
      n = static_cast<std::size_t>(room / step);
    append(cp437.substr(0, n), ascii, step);
    cp437.remove_prefix(n);
  }
}

// Characters that fit on the line, in the span they continue or a new one.
void Carriage::append(std::string_view cp437, bool ascii, int step) {
  const auto cells = static_cast<std::uint32_t>(cp437.size());
  const std::uint8_t style = this->style();
  Line& line = page_.lines.back();
  bool extend = false;
  // A span before bufferSpan_ is already printed and must not grow, or cancelLine() could not
  // remove the new text by dropping whole spans.
  if (line.spanEnd > line.spanBegin && line.spanEnd - 1 >= bufferSpan_) {
    const Span& last = page_.spans.back();
    extend = last.style == style && last.advance == step &&
             last.x + static_cast<int>(last.cells) * step == x_;
  }
  if (!extend) {
    if (line.spanEnd - line.spanBegin >= kMaxSpansPerLine ||
        page_.spans.size() >= kMaxSpansPerPage) {
      // The carriage moves on even for characters not kept, so that later ones still land in their
      // right place.
      dropped_ += cells;
      x_ += static_cast<int>(cells) * step;
      return;
    }
    const auto at = static_cast<std::uint32_t>(page_.text.size());
    page_.spans.push_back(
        Span{.x = x_, .advance = step, .style = style, .textBegin = at, .textEnd = at});
    line.spanEnd = static_cast<std::uint32_t>(page_.spans.size());
  }
  Span& span = page_.spans.back();
  // Most runs end in a letter; only one ending in a blank needs the whole look.
  if (!line.ink && !cp437.empty())
    line.ink = cp437.back() != ' ' || cp437.find_first_not_of(' ') != std::string_view::npos;
  if (ascii) {
    page_.text.append(cp437);
  } else {
    for (char c : cp437) appendUtf8(page_.text, cp437ToUnicode(static_cast<unsigned char>(c)));
  }
  span.textEnd = static_cast<std::uint32_t>(page_.text.size());
  // Cells count the code page bytes, not the UTF-8 bytes, which are more for the upper half.
  span.cells += cells;
  x_ += static_cast<int>(cells) * step;
}

void Carriage::otherControl(unsigned char byte) {
  switch (byte) {
    case 8:  // BS
      // What was struck stays; the next character no longer continues the last span, so it opens
      // one that overlaps it.
      x_ = std::max(leftMargin_, x_ - advance());
      break;
    case 9:  // HT
      horizontalTab();
      break;
    case 11:  // VT, with no vertical tabs set: LF
      newLine();
      break;
    case 12:
      formFeed();
      break;
    case 14:  // SO
      setMode(Mode::kOneLineDouble, true);
      break;
    case 15:  // SI
      setMode(Mode::kCondensed, true);
      break;
    case 18:  // DC2
      setMode(Mode::kCondensed, false);
      break;
    case 20:  // DC4
      setMode(Mode::kOneLineDouble, false);
      break;
    case 24:  // CAN
      cancelLine();
      break;
    default:  // NUL, BEL, DC1, DC3 and the unused codes print nothing
      break;
  }
}

void Carriage::reset() {
  cancelLine();
  lineSpacing_ = kLineHeight;
  skip_ = 0;
  leftMargin_ = 0;
  rightMargin_ = kColumns * kPicaAdvance;
  pitch_ = Pitch::kPica;
  modes_ = 0;
  customTabs_ = false;
  tabCount_ = 0;
  pageLength_ = kDefaultPageLength;
  // A page with ink keeps the length it began with; endPage() gives the new one to the next page.
  if (!page_.hasInk()) page_.length = pageLength_;
  // The carriage goes back to the margin just reset, not to the old one the
  // cancelled line started at.
  x_ = bufferX_ = leftMargin_;
}

void Carriage::setPitch(Pitch pitch) {
  pitch_ = pitch;
}

void Carriage::setLineSpacing(int distance) {
  lineSpacing_ = distance;
}

void Carriage::feed(int distance) {
  lineFeed(distance);
}

void Carriage::setPageLength(int length) {
  // feedPaper() divides by the page length, so it must never be zero.
  if (length <= 0) return;
  pageLength_ = length;
  skip_ = 0;
  if (!page_.hasInk()) {
    // Nothing printed yet: the paper's position becomes the top of the form.
    int number = page_.number;
    page_.clear();
    page_.number = number;
    page_.length = length;
    y_ = 0;
    startLine();
  }
}

// The spacing in force now fixes the length: 72 lines at 135 units make 9720, whatever spacing
// follows.
void Carriage::setPageLengthInLines(int lines) {
  setPageLength(lines * lineSpacing_);
}

void Carriage::setSkip(int lines) {
  // Six lines of 180 units on a page of 11880 end it at 10800. A skip that is refused leaves the
  // former one in force.
  if (lines * lineSpacing_ < pageLength_) skip_ = lines * lineSpacing_;
}

void Carriage::setRightMargin(int column) {
  const int right = column * baseAdvance();
  // Within the 960 units of the carriage, 96 elite columns fit and 81 pica columns are refused,
  // which leaves the old margin.
  if (right <= kColumns * kPicaAdvance && right - leftMargin_ >= 2 * kPicaAdvance)
    rightMargin_ = right;
}

void Carriage::setLeftMargin(int column) {
  const int left = column * baseAdvance();
  if (rightMargin_ - left >= 2 * kPicaAdvance) leftMargin_ = left;
  x_ = std::max(x_, leftMargin_);
}

void Carriage::moveTo(int x) {
  if (leftMargin_ + x < rightMargin_) x_ = leftMargin_ + x;
}

void Carriage::moveBy(int distance) {
  const int x = x_ + distance;
  if (x >= leftMargin_ && x < rightMargin_) x_ = x;
}

void Carriage::startTabStops() {
  customTabs_ = true;
  tabCount_ = 0;
}

void Carriage::addTabStop(unsigned char column) {
  if (tabCount_ >= tabs_.size()) return;
  int stop = column * baseAdvance();
  // Stops must ascend, since horizontalTab() takes the first one beyond the carriage; one that
  // does not is ignored.
  if (tabCount_ == 0 || stop > tabs_[tabCount_ - 1]) tabs_[tabCount_++] = stop;
}

void Carriage::feedPaper(int distance) {
  if (distance <= 0) {
    // The line is printed and the paper stays: what follows overprints it.
    bufferSpan_ = page_.spans.size();
    bufferX_ = x_;
    return;
  }
  y_ += distance;
  // A feed that reaches the skip zone lands at the top of the next page, with no remainder carried
  // over.
  if (skip_ > 0 && y_ >= page_.length - skip_) {
    endPage(false);
    y_ = 0;
  } else if (y_ >= page_.length) {
    // Taken before endPage() replaces page_.length. From 11700 on a page of 11880, a feed of 360
    // leaves 180 on the next page.
    int rest = y_ - page_.length;
    endPage(false);
    y_ = rest % page_.length;
  }
  startLine();
}

// Unlike finish(), this passes on a page with no ink too. x_ is set before startLine(), which
// saves it for cancelLine().
void Carriage::formFeed() {
  setMode(Mode::kOneLineDouble, false);
  x_ = leftMargin_;
  endPage(true);
  y_ = 0;
  startLine();
}

// The caller sets y_ and calls startLine() afterwards, so that the new page has a line at the
// right height.
void Carriage::endPage(bool byFormFeed) {
  page_.endedByFormFeed = byFormFeed;
  page_.skip = skip_;
  sink_.page(page_);
  int number = page_.number + 1;
  page_.clear();
  page_.number = number;
  page_.length = pageLength_;
}

// After AB, CR and CD, this removes CD only: the return moved bufferSpan_ past AB. Ink is then
// worked out again from the spans that remain.
void Carriage::cancelLine() {
  if (bufferSpan_ < page_.spans.size()) {
    page_.text.resize(page_.spans[bufferSpan_].textBegin);
    page_.spans.resize(bufferSpan_);
    Line& line = page_.lines.back();
    line.spanEnd = static_cast<std::uint32_t>(bufferSpan_);
    line.ink = false;
    for (auto i = line.spanBegin; i < line.spanEnd; ++i)
      if (page_.textOf(page_.spans[i]).find_first_not_of(' ') != std::string_view::npos)
        line.ink = true;
  }
  x_ = bufferX_;
}

void Carriage::horizontalTab() {
  if (!customTabs_) {
    int every = 8 * baseAdvance();
    // From x 30 in pica with no left margin, the next stop is 96; from 96 itself it is 192.
    int next = leftMargin_ + ((x_ - leftMargin_) / every + 1) * every;
    if (next < rightMargin_) x_ = next;
    return;
  }
  for (std::size_t i = 0; i < tabCount_; ++i) {
    int stop = leftMargin_ + tabs_[i];
    if (stop > x_) {
      if (stop < rightMargin_) x_ = stop;
      return;
    }
  }
}

// Condensed narrows pica from 12 to 7 units and elite from 10 to 6, but leaves the fifteen pitch
// at 8.
int Carriage::baseAdvance() const {
  const bool condensed = has(Mode::kCondensed);
  switch (pitch_) {
    case Pitch::kElite:
      return condensed ? 6 : 10;
    case Pitch::kFifteen:
      return 8;
    case Pitch::kPica:
      break;
  }
  return condensed ? 7 : kPicaAdvance;
}

int Carriage::advance() const {
  // Both double-width modes together still only double the advance.
  const bool doubled = has(Mode::kDoubleWidth) || has(Mode::kOneLineDouble);
  return baseAdvance() * (doubled ? 2 : 1);
}

std::uint8_t Carriage::style() const {
  // The width modes are masked out, as each span records its advance instead.
  return static_cast<std::uint8_t>(modes_ & (kEmphasised | kDoubleStrike | kItalic | kUnderline));
}

}  // namespace ponder::listing
