#include "listing/reader.h"

#include <algorithm>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/cp437.h"

namespace ponder::listing {
namespace {

constexpr unsigned char kEsc = 27;

// Bytes of arguments that follow ESC and each command letter; -1 for codes the
// reader does not know, whose command byte alone is dropped.
int argumentsOf(unsigned char command) {
  switch (command) {
    case '@':
    case '<':
    case 'O':
    case 'E':
    case 'F':
    case 'G':
    case 'H':
    case '4':
    case '5':
    case '0':
    case '1':
    case '2':
    case 'M':
    case 'P':
    case 'g':
    case 'T':
    case '6':
    case '7':
    case '8':
    case '9':
    case '=':
    case '>':
    case '#':
    case 0x0E:
    case 0x0F:
      return 0;
    case 'N':
    case '-':
    case 'W':
    case '3':
    case 'A':
    case 'Q':
    case 'l':
    case 'J':
    case 'j':
    case 'U':
    case '!':
    case 'x':
    case 'k':
    case 'p':
    case 'S':
    case 'R':
    case 't':
    case 'I':
    case 'i':
    case 's':
    case ' ':
    case 'a':
    case '/':
    case 'r':
    case 'w':
    case 'q':
    case '%':
    case '+':
    case 'h':
    case 0x19:
    case 'C':
    case 'b':
      return 1;
    case 'K':
    case 'L':
    case 'Y':
    case 'Z':
    case '$':
    case '\\':
    case 'e':
    case 'f':
    case 'c':
    case '?':
      return 2;
    case '*':
    case '^':
    case '&':
    case ':':
    case 'X':
    case '(':
      return 3;
    case '.':
      return 6;
    case 'D':
    case 'B':
      return 0;  // a list ended by NUL follows
    default:
      return -1;
  }
}

int word(unsigned char low, unsigned char high) {
  return low + 256 * high;
}

// The end of the run of printable ASCII (32 to 126) that starts at `p`.
const char* endOfPrintable(const char* p, const char* end) {
#if defined(__SSE2__)
  // Sixteen bytes at a time: as signed bytes, 128..255 are below 32 too.
  const __m128i blank = _mm_set1_epi8(32);
  const __m128i del = _mm_set1_epi8(127);
  while (end - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    int stops = _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(v, blank), _mm_cmpeq_epi8(v, del)));
    if (stops != 0) return p + __builtin_ctz(static_cast<unsigned>(stops));
    p += 16;
  }
#endif
  while (p < end && static_cast<unsigned char>(*p - 32) < 95) ++p;
  return p;
}

}  // namespace

Reader::Reader(PageSink& sink) : sink_(sink) {
  for (unsigned byte = 128; byte < 256; ++byte) {
    std::string utf8;
    appendUtf8(utf8, cp437ToUnicode(static_cast<unsigned char>(byte)));
    Encoded& e = upperHalf_[byte - 128];
    e.size = static_cast<std::uint8_t>(utf8.size());
    std::copy(utf8.begin(), utf8.end(), e.bytes.begin());
  }
  restart();
}

// The common path of text follows, each step small enough to be inlined where
// it is taken.

// A span of `cells` characters from `at` in the page's text. The fields are
// stored one by one: a span built whole on the stack and then copied costs a
// stall of the processor on every line.
[[gnu::always_inline]] inline void Reader::newSpan(int x, int step, std::uint8_t style,
                                                   std::uint32_t at, std::uint32_t cells) {
  Span& span = page_.spans.emplace_back();
  span.x = x;
  span.advance = step;
  span.style = style;
  span.textBegin = at;
  span.textEnd = at + cells;
  span.cells = cells;
}

[[gnu::always_inline]] inline void Reader::startLine() {
  auto at = static_cast<std::uint32_t>(page_.spans.size());
  Line& line = page_.lines.emplace_back();
  line.y = y_;
  line.spanBegin = line.spanEnd = at;
  bufferSpan_ = at;
  bufferX_ = x_;
}

[[gnu::always_inline]] inline void Reader::lineFeed(int distance) {
  const int y = y_ + distance;
  if (distance > 0 && y < (skip_ > 0 ? page_.length - skip_ : page_.length)) {
    // The paper moves on within the page.
    y_ = y;
    startLine();
    return;
  }
  feedPaper(distance);
}

[[gnu::always_inline]] inline void Reader::newLine() {
  if (oneLineDouble_) {
    oneLineDouble_ = false;
    refresh();
  }
  x_ = leftMargin_;
  lineFeed(lineSpacing_);
}

[[gnu::always_inline]] inline void Reader::append(std::string_view utf8, std::uint32_t cells,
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
  // Most runs end in a letter; only a run of blanks needs the whole look.
  if (!line.ink && !utf8.empty())
    line.ink = utf8.back() != ' ' || utf8.find_first_not_of(' ') != std::string_view::npos;
  page_.text.append(utf8);
  span.textEnd = static_cast<std::uint32_t>(page_.text.size());
  span.cells += cells;
  x_ += static_cast<int>(cells) * step;
}

[[gnu::always_inline]] inline void Reader::printRun(const char* text, std::size_t count) {
  const int step = advance_;
  if (static_cast<std::int64_t>(x_) + static_cast<std::int64_t>(count) * step <= rightMargin_) {
    // The whole run fits on the line, as it nearly always does.
    append(std::string_view(text, count), static_cast<std::uint32_t>(count), step);
    return;
  }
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

// Text and the codes of nearly every line, until a longer code starts or the
// bytes run out.
const char* Reader::readText(const char* p, const char* const end) {
  while (p < end) {
    const char* run = p;
    p = endOfPrintable(p, end);
    if (p > run) {
      const auto count = static_cast<std::size_t>(p - run);
      Line& line = page_.lines.back();
      if (line.spanBegin == line.spanEnd && page_.spans.size() < kMaxSpansPerPage &&
          static_cast<std::int64_t>(x_) + static_cast<std::int64_t>(count) * advance_ <=
              rightMargin_) {
        // The usual line: its first run of text, which fits.
        auto at = static_cast<std::uint32_t>(page_.text.size());
        auto cells = static_cast<std::uint32_t>(count);
        newSpan(x_, advance_, style_, at, cells);
        line.spanEnd = line.spanBegin + 1;
        line.ink = run[count - 1] != ' ' ||
                   std::string_view(run, count).find_first_not_of(' ') != std::string_view::npos;
        page_.text.append(run, count);
        x_ += static_cast<int>(cells) * advance_;
      } else {
        printRun(run, count);
      }
      if (p == end) break;
    }
    const auto byte = static_cast<unsigned char>(*p);
    if (byte == '\r' && end - p >= 2 && p[1] == '\n') {
      p += 2;
      newLine();
      continue;
    }
    if (byte == kEsc && end - p >= 2 && (p[1] == 'E' || p[1] == 'F')) {
      emphasised_ = p[1] == 'E';
      style_ = static_cast<std::uint8_t>((style_ & ~kEmphasised) | (emphasised_ ? kEmphasised : 0));
      p += 2;
      continue;
    }
    if (byte >= 128) {
      run = p;
      while (p < end && static_cast<unsigned char>(*p) >= 128) ++p;
      printUpperHalf(reinterpret_cast<const unsigned char*>(run),
                     static_cast<std::size_t>(p - run));
      continue;
    }
    ++p;
    if (byte < 32) {
      control(byte);
      if (mode_ != Mode::kText) break;
    }
    // DEL prints nothing
  }
  return p;
}

void Reader::feed(std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p < end) {
    switch (mode_) {
      case Mode::kText:
        p = readText(p, end);
        break;
      case Mode::kEscape:
        escape(static_cast<unsigned char>(*p++));
        break;
      case Mode::kArguments:
        args_[argCount_++] = static_cast<unsigned char>(*p++);
        if (argCount_ == argsNeeded_) command();
        break;
      case Mode::kSkip: {
        auto n = std::min<std::uint64_t>(skipCount_, static_cast<std::uint64_t>(end - p));
        p += n;
        skipCount_ -= n;
        if (skipCount_ == 0) mode_ = Mode::kText;
        break;
      }
      case Mode::kSkipToNul: {
        auto byte = static_cast<unsigned char>(*p++);
        if (byte == 0) {
          mode_ = Mode::kText;
        } else if (collectTabs_ && tabCount_ < tabs_.size()) {
          int stop = byte * baseAdvance();
          if (tabCount_ == 0 || stop > tabs_[tabCount_ - 1]) tabs_[tabCount_++] = stop;
        }
        break;
      }
      case Mode::kSkipRle: {
        auto byte = static_cast<unsigned char>(*p++);
        if (rleLiterals_ > 0) {
          --rleLiterals_;
        } else if (rleRepeat_) {
          rleRepeat_ = false;
        } else {
          // A counter: below 128, that many plus one literal bytes follow;
          // otherwise one byte repeated 257 minus the counter times.
          std::uint64_t unpacked = byte < 128 ? byte + 1u : 257u - byte;
          if (byte < 128)
            rleLiterals_ = unpacked;
          else
            rleRepeat_ = true;
          skipCount_ -= std::min(skipCount_, unpacked);
        }
        if (skipCount_ == 0 && rleLiterals_ == 0 && !rleRepeat_) mode_ = Mode::kText;
        break;
      }
    }
  }
}

void Reader::finish() {
  if (page_.hasInk()) {
    page_.endedByFormFeed = false;
    page_.skip = skip_;
    sink_.page(page_);
  }
  sink_.endOfListing();

  restart();
}

void Reader::restart() {
  page_.clear();
  page_.number = 1;
  x_ = y_ = 0;
  mode_ = Mode::kText;
  skipCount_ = 0;
  reset();
  page_.length = pageLength_;
  startLine();
}

void Reader::control(unsigned char byte) {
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
    case kEsc:
      mode_ = Mode::kEscape;
      break;
    default:  // NUL, BEL, DC1, DC3 and the unused codes print nothing
      return;
  }
}

void Reader::escape(unsigned char code) {
  command_ = code;
  argCount_ = 0;
  int needed = argumentsOf(code);
  if (needed < 0) {
    mode_ = Mode::kText;
    // An ESC cut short by a control code: the code still acts.
    if (code < 32) control(code);
    return;
  }
  if (code == 'D' || code == 'B') {
    mode_ = Mode::kSkipToNul;
    collectTabs_ = code == 'D';
    if (collectTabs_) {
      customTabs_ = true;
      tabCount_ = 0;
    }
    return;
  }
  argsNeeded_ = static_cast<std::size_t>(needed);
  if (needed == 0) {
    command();
  } else {
    mode_ = Mode::kArguments;
  }
}

void Reader::command() {
  mode_ = Mode::kText;
  const auto& a = args_;
  switch (command_) {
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
      if (argCount_ == 1 && a[0] == 0) {
        // ESC C 0 n: the length in inches follows.
        argsNeeded_ = 2;
        mode_ = Mode::kArguments;
      } else if (argCount_ == 1) {
        if (a[0] <= 127) setPageLength(a[0] * lineSpacing_);
      } else if (a[1] >= 1 && a[1] <= 22) {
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
    case 'b':
      mode_ = Mode::kSkipToNul;
      collectTabs_ = false;
      break;
    // Graphics and downloaded characters: their data is skipped.
    case 'K':
    case 'L':
    case 'Y':
    case 'Z':
      skip(static_cast<std::uint64_t>(word(a[0], a[1])));
      break;
    case '*': {
      int perColumn = a[0] >= 64 ? 6 : a[0] >= 32 ? 3 : 1;
      skip(static_cast<std::uint64_t>(word(a[1], a[2])) * perColumn);
      break;
    }
    case '^':
      skip(static_cast<std::uint64_t>(word(a[1], a[2])) * 2);
      break;
    case '&':
      skip(a[2] >= a[1] ? static_cast<std::uint64_t>(a[2] - a[1] + 1) * 12 : 0);
      break;
    case '(':
      skip(static_cast<std::uint64_t>(word(a[1], a[2])));
      break;
    case '.': {
      // Raster graphics: a[3] rows of word(a[4], a[5]) dots, packed eight to a byte.
      std::uint64_t bytes = static_cast<std::uint64_t>(a[3]) * ((word(a[4], a[5]) + 7) / 8);
      if (a[0] == 1 && bytes > 0) {
        mode_ = Mode::kSkipRle;
        skipCount_ = bytes;
        rleLiterals_ = 0;
        rleRepeat_ = false;
        break;
      }
      skip(bytes);
      break;
    }
    default:  // codes that change nothing on the page of this reader
      break;
  }
  refresh();
}

void Reader::skip(std::uint64_t count) {
  skipCount_ = count;
  mode_ = count > 0 ? Mode::kSkip : Mode::kText;
}

void Reader::printUpperHalf(const unsigned char* bytes, std::size_t count) {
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

void Reader::carriageReturn() {
  x_ = leftMargin_;
  bufferSpan_ = page_.spans.size();
  bufferX_ = x_;
}

void Reader::feedPaper(int distance) {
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

void Reader::formFeed() {
  oneLineDouble_ = false;
  refresh();
  x_ = leftMargin_;
  endPage(true);
  y_ = 0;
  startLine();
}

void Reader::endPage(bool byFormFeed) {
  page_.endedByFormFeed = byFormFeed;
  page_.skip = skip_;
  sink_.page(page_);
  int number = page_.number + 1;
  page_.clear();
  page_.number = number;
  page_.length = pageLength_;
}

void Reader::cancelLine() {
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

void Reader::reset() {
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

void Reader::setPageLength(int length) {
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

void Reader::horizontalTab() {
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

int Reader::baseAdvance() const {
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

void Reader::refresh() {
  style_ = static_cast<std::uint8_t>((emphasised_ ? kEmphasised : 0) |
                                     (doubleStrike_ ? kDoubleStrike : 0) | (italic_ ? kItalic : 0) |
                                     (underline_ ? kUnderline : 0));
  advance_ = baseAdvance() * (doubleWidth_ || oneLineDouble_ ? 2 : 1);
}

}  // namespace ponder::listing
