#include "listing/carriage.h"

#include <algorithm>
#include <string>

#include "platform/cp437.h"

namespace ponder::listing {
namespace {

int word(unsigned char low, unsigned char high) {
  return low + 256 * high;
}

}  // namespace

Carriage::Carriage(PageSink& sink) : sink_(sink) {
  for (unsigned byte = 128; byte < 256; ++byte) {
    const char c = static_cast<char>(byte);
    const std::string utf8 = cp437ToUtf8(std::string_view(&c, 1));
    Encoded& e = upperHalf_[byte - 128];
    e.size = static_cast<std::uint8_t>(utf8.size());
    std::copy(utf8.begin(), utf8.end(), e.bytes.begin());
  }
  restart();
}

void Carriage::printUpperHalf(const unsigned char* bytes, std::size_t count) {
  const int step = advance_;
  while (count > 0) {
    if (x_ + step > rightMargin_) {
      x_ = leftMargin_;
      lineFeed(lineSpacing_);
    }
    // As many characters as fit on the line, and as the buffer holds.
    std::array<char, 4 * 64> utf8;
    auto fit = static_cast<std::size_t>((rightMargin_ - x_) / step);
    std::size_t n = std::min({fit, count, utf8.size() / 4});
    std::size_t size = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const Encoded& e = upperHalf_[bytes[i] - 128];
      std::copy_n(e.bytes.begin(), e.size, utf8.begin() + size);
      size += e.size;
    }
    append(std::string_view(utf8.data(), size), static_cast<std::uint32_t>(n), step);
    bytes += n;
    count -= n;
  }
}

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

void Carriage::control(unsigned char byte) {
  switch (byte) {
    case 8:  // BS
      x_ = std::max(leftMargin_, x_ - advance_);
      break;
    case 9:  // HT
      horizontalTab();
      break;
    case 10:  // LF, and VT with no vertical tabs set
    case 11:
      newLine();
      break;
    case 12:
      formFeed();
      break;
    case 13:
      carriageReturn();
      break;
    case 14:  // SO
      oneLineDouble_ = true;
      refresh();
      break;
    case 15:  // SI
      condensed_ = true;
      refresh();
      break;
    case 18:  // DC2
      condensed_ = false;
      refresh();
      break;
    case 20:  // DC4
      oneLineDouble_ = false;
      refresh();
      break;
    case 24:  // CAN
      cancelLine();
      break;
    default:  // NUL, BEL, DC1, DC3 and the unused codes print nothing
      return;
  }
}

void Carriage::command(unsigned char code, const unsigned char* a, std::size_t count) {
  switch (code) {
    case '@':
      reset();
      break;
    case 'E':
      emphasised_ = true;
      break;
    case 'F':
      emphasised_ = false;
      break;
    case 'G':
      doubleStrike_ = true;
      break;
    case 'H':
      doubleStrike_ = false;
      break;
    case '4':
      italic_ = true;
      break;
    case '5':
      italic_ = false;
      break;
    case '-':
      underline_ = (a[0] & 1) != 0;
      break;
    case 'W':
      doubleWidth_ = (a[0] & 1) != 0;
      break;
    case 0x0E:
      oneLineDouble_ = true;
      break;
    case 0x0F:
      condensed_ = true;
      break;
    case 'M':
      pitch_ = Pitch::kElite;
      break;
    case 'P':
      pitch_ = Pitch::kPica;
      break;
    case 'g':
      pitch_ = Pitch::kFifteen;
      break;
    case '!':
      pitch_ = (a[0] & 1) ? Pitch::kElite : Pitch::kPica;
      condensed_ = (a[0] & 4) != 0;
      emphasised_ = (a[0] & 8) != 0;
      doubleStrike_ = (a[0] & 16) != 0;
      doubleWidth_ = (a[0] & 32) != 0;
      italic_ = (a[0] & 64) != 0;
      underline_ = (a[0] & 128) != 0;
      break;
    case '0':
      lineSpacing_ = kUnitsPerInchY / 8;
      break;
    case '1':
      lineSpacing_ = kUnitsPerInchY * 7 / 72;
      break;
    case '2':
      lineSpacing_ = kLineHeight;
      break;
    case '3':
      lineSpacing_ = a[0] * (kUnitsPerInchY / 216);
      break;
    case 'A':
      lineSpacing_ = a[0] * (kUnitsPerInchY / 72);
      break;
    case '+':
      lineSpacing_ = a[0] * (kUnitsPerInchY / 360);
      break;
    case 'J':
      lineFeed(a[0] * (kUnitsPerInchY / 216));
      break;
    case 'C':
      if (count == 1) {
        if (a[0] <= 127) setPageLength(a[0] * lineSpacing_);
      } else if (a[1] >= 1 && a[1] <= 22) {  // ESC C 0 n: in inches
        setPageLength(a[1] * kUnitsPerInchY);
      }
      break;
    case 'N':
      if (a[0] >= 1 && a[0] <= 127 && a[0] * lineSpacing_ < pageLength_)
        skip_ = a[0] * lineSpacing_;
      break;
    case 'O':
      skip_ = 0;
      break;
    case 'Q': {
      int right = a[0] * baseAdvance();
      if (right <= kColumns * kPicaAdvance && right - leftMargin_ >= 2 * kPicaAdvance)
        rightMargin_ = right;
      break;
    }
    case 'l': {
      int left = a[0] * baseAdvance();
      if (rightMargin_ - left >= 2 * kPicaAdvance) leftMargin_ = left;
      x_ = std::max(x_, leftMargin_);
      break;
    }
    case '$': {
      int x = leftMargin_ + word(a[0], a[1]) * (kDotsPerInchX / 60);
      if (x < rightMargin_) x_ = x;
      break;
    }
    case '\\': {
      int x = x_ + static_cast<std::int16_t>(word(a[0], a[1]));
      if (x >= leftMargin_ && x < rightMargin_) x_ = x;
      break;
    }
    default:  // codes that change nothing on the page
      return;
  }
  refresh();
}

void Carriage::startTabStops() {
  customTabs_ = true;
  tabCount_ = 0;
}

void Carriage::addTabStop(unsigned char column) {
  if (tabCount_ >= tabs_.size()) return;
  int stop = column * baseAdvance();
  if (tabCount_ == 0 || stop > tabs_[tabCount_ - 1]) tabs_[tabCount_++] = stop;
}

void Carriage::carriageReturn() {
  x_ = leftMargin_;
  bufferSpan_ = page_.spans.size();
  bufferX_ = x_;
}

void Carriage::feedPaper(int distance) {
  if (distance <= 0) {
    // The line is printed and the paper stays: what follows overprints it.
    bufferSpan_ = page_.spans.size();
    bufferX_ = x_;
    return;
  }
  y_ += distance;
  if (skip_ > 0 && y_ >= page_.length - skip_) {
    endPage(false);
    y_ = 0;
  } else if (y_ >= page_.length) {
    int rest = y_ - page_.length;
    endPage(false);
    y_ = rest % page_.length;
  }
  startLine();
}

void Carriage::formFeed() {
  oneLineDouble_ = false;
  refresh();
  x_ = leftMargin_;
  endPage(true);
  y_ = 0;
  startLine();
}

void Carriage::endPage(bool byFormFeed) {
  page_.endedByFormFeed = byFormFeed;
  page_.skip = skip_;
  sink_.page(page_);
  int number = page_.number + 1;
  page_.clear();
  page_.number = number;
  page_.length = pageLength_;
}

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

void Carriage::reset() {
  cancelLine();
  lineSpacing_ = kLineHeight;
  skip_ = 0;
  leftMargin_ = 0;
  rightMargin_ = kColumns * kPicaAdvance;
  pitch_ = Pitch::kPica;
  condensed_ = doubleWidth_ = oneLineDouble_ = false;
  emphasised_ = doubleStrike_ = italic_ = underline_ = false;
  customTabs_ = false;
  tabCount_ = 0;
  pageLength_ = kDefaultPageLength;
  if (!page_.hasInk()) page_.length = pageLength_;
  refresh();
}

void Carriage::setPageLength(int length) {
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

void Carriage::horizontalTab() {
  if (!customTabs_) {
    int every = 8 * baseAdvance();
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

int Carriage::baseAdvance() const {
  switch (pitch_) {
    case Pitch::kElite:
      return condensed_ ? 6 : 10;
    case Pitch::kFifteen:
      return 8;
    case Pitch::kPica:
      break;
  }
  return condensed_ ? 7 : kPicaAdvance;
}

void Carriage::refresh() {
  style_ = static_cast<std::uint8_t>((emphasised_ ? kEmphasised : 0) |
                                     (doubleStrike_ ? kDoubleStrike : 0) | (italic_ ? kItalic : 0) |
                                     (underline_ ? kUnderline : 0));
  advance_ = baseAdvance() * (doubleWidth_ || oneLineDouble_ ? 2 : 1);
}

}  // namespace ponder::listing
