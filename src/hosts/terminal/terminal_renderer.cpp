#include "hosts/terminal/terminal_renderer.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "hosts/posix/locale_charset.h"
#include "hosts/posix/terminfo_padding.h"

namespace ponder {
namespace {

const char* capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
  return value;
}

// `capability`'s string, its padding taken out; "" when the terminal has none.
std::string capabilityText(const char* name) {
  std::string text;
  if (const char* value = capability(name)) appendWithoutPadding(text, value);
  return text;
}

// A capability with one number, or "" when the terminal has none.
std::string withNumber(const std::string& capability, int number) {
  std::string text;
  if (!capability.empty()) appendWithoutPadding(text, tiparm(capability.c_str(), number));
  return text;
}

std::string repeated(const std::string& move, int times) {
  std::string text;
  for (int i = 0; i < times && !move.empty(); ++i) text += move;
  return text;
}

// Keeps in `best` the shorter of it and `candidate`, "" standing for a move
// the terminal cannot make.
void keepShorter(std::string& best, std::string candidate) {
  if (!candidate.empty() && (best.empty() || candidate.size() < best.size()))
    best = std::move(candidate);
}

}  // namespace

TerminalRenderer::TerminalRenderer(int fd) {
  int error = 0;
  // Each refusal names the terminal type and the way that works on any terminal.
  const char* type = std::getenv("TERM");
  if (setupterm(nullptr, fd, &error) != OK) {
    std::string which = type == nullptr ? "TERM is not set"
                        : *type == '\0' ? "TERM is empty"
                                        : "TERM=" + std::string(type);
    throw std::runtime_error("this terminal type is not known (" + which + "); try --plain");
  }
  terminal_ = cur_term;
  // One line that names what is missing, as the terminfo entry says.
  std::string missing;
  if (!capability("cup")) missing = "move the cursor (cup)";
  if (!capability("clear"))
    missing += (missing.empty() ? "" : " or ") + std::string("clear the screen (clear)");
  if (!missing.empty()) {
    del_curterm(terminal_);
    throw std::runtime_error("TERM=" + std::string(type ? type : "") + " cannot " + missing +
                             "; try --plain");
  }
  clearToEnd_ = capabilityText("el");
  scrollForward_ = capabilityText("ind");
  moves_ = {capabilityText("cup"),  capabilityText("hpa"),  capabilityText("vpa"),
            capabilityText("cub"),  capabilityText("cuf"),  capabilityText("cuu"),
            capabilityText("cud"),  capabilityText("cub1"), capabilityText("cuf1"),
            capabilityText("cuu1"), capabilityText("cud1"), capabilityText("cr")};
  // A line feed may also return the carriage; the moves down go by "\r\n".
  if (moves_.cud1.find('\n') != std::string::npos) moves_.cud1.clear();
  for (int byte = 0; byte < 256; ++byte)
    glyphs_[static_cast<std::size_t>(byte)] = localeGlyph(static_cast<unsigned char>(byte));
}

TerminalRenderer::~TerminalRenderer() {
  del_curterm(terminal_);
}

void TerminalRenderer::put(const char* name) {
  if (const char* value = capability(name)) appendWithoutPadding(out_, value);
}

void TerminalRenderer::moveAlongRow(std::string& out, int row, int from, int to) const {
  if (from == to) return;
  std::string best;
  if (to < from) {
    keepShorter(best, repeated(moves_.cub1, from - to));
    keepShorter(best, withNumber(moves_.cub, from - to));
  } else {
    // Writing the cells again that stand between is a move too.
    std::string cells;
    for (int column = from; column < to && row < Screen::kScrollRows; ++column)
      cells += glyphs_[static_cast<unsigned char>(
          drawn_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)])];
    keepShorter(best, std::move(cells));
    keepShorter(best, repeated(moves_.cuf1, to - from));
    keepShorter(best, withNumber(moves_.cuf, to - from));
  }
  keepShorter(best, withNumber(moves_.hpa, to));
  if (!moves_.cr.empty() && from != 0) {
    std::string fromStart = moves_.cr;
    moveAlongRow(fromStart, row, 0, to);
    keepShorter(best, std::move(fromStart));
  }
  out += best;
}

void TerminalRenderer::moveTo(int row, int column) {
  if (row == cursorRow_ && column == cursorColumn_) return;
  std::string best;
  appendWithoutPadding(best, tiparm(moves_.cup.c_str(), row, column));
  if (cursorRow_ >= 0) {
    // Up or down in the cursor's column, then along the row.
    int down = row - cursorRow_;
    std::string vertical[3];
    if (down < 0) {
      vertical[0] = repeated(moves_.cuu1, -down);
      vertical[1] = withNumber(moves_.cuu, -down);
    } else if (down > 0) {
      vertical[0] = repeated(moves_.cud1, down);
      vertical[1] = withNumber(moves_.cud, down);
    }
    if (down != 0) vertical[2] = withNumber(moves_.vpa, row);
    for (std::string& move : vertical) {
      if (move.empty() && down != 0) continue;
      moveAlongRow(move, row, cursorColumn_, column);
      keepShorter(best, std::move(move));
      if (down == 0) break;
    }
    // Down by new lines, which start at the first column.
    if (down > 0) {
      std::string feeds = repeated("\r\n", down);
      moveAlongRow(feeds, row, 0, column);
      keepShorter(best, std::move(feeds));
    }
  }
  out_ += best;
  cursorRow_ = row;
  cursorColumn_ = column;
}

void TerminalRenderer::writeCell(int row, int column, unsigned char byte) {
  out_ += glyphs_[byte];
  drawn_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = static_cast<char>(byte);
  cursorColumn_ = column + 1;
  // At the last column the cursor waits to wrap, where terminals differ.
  if (cursorColumn_ >= width_) forgetCursor();
}

void TerminalRenderer::drawRow(int row, const std::string& text) {
  std::string& old = drawn_[static_cast<std::size_t>(row)];
  int cellCount = static_cast<int>(text.size());
  // Blanks at the end of the row that cover text: cleared to the end in one
  // go when that is shorter than writing them.
  int cleared = cellCount;
  if (!clearToEnd_.empty()) {
    std::size_t used = text.find_last_not_of(' ');
    int tail = used == std::string::npos ? 0 : static_cast<int>(used) + 1;
    int first = -1, last = -1;
    for (int column = tail; column < cellCount; ++column) {
      if (old[static_cast<std::size_t>(column)] == ' ') continue;
      if (first < 0) first = column;
      last = column;
    }
    if (first >= 0 && static_cast<std::size_t>(last - first + 1) > clearToEnd_.size())
      cleared = first;
  }
  for (int column = 0; column < cleared; ++column) {
    auto byte = static_cast<unsigned char>(text[static_cast<std::size_t>(column)]);
    if (static_cast<unsigned char>(old[static_cast<std::size_t>(column)]) == byte) continue;
    moveTo(row, column);
    writeCell(row, column, byte);
  }
  if (cleared < cellCount) {
    moveTo(row, cleared);
    out_ += clearToEnd_;
    old.replace(static_cast<std::size_t>(cleared), std::string::npos,
                static_cast<std::size_t>(cellCount - cleared), ' ');
  }
}

int TerminalRenderer::scrolledRows(const std::array<std::string, Screen::kScrollRows>& rows) const {
  if (scrollForward_.empty()) return 0;
  // The rows with text that would stand where they are drawn, after a move
  // up by `count` rows.
  auto kept = [&](int count) {
    int same = 0;
    for (std::size_t row = 0; row + static_cast<std::size_t>(count) < rows.size(); ++row)
      if (rows[row] == drawn_[row + static_cast<std::size_t>(count)] &&
          rows[row].find_first_not_of(' ') != std::string::npos)
        ++same;
    return same;
  };
  int best = 0, bestKept = kept(0);
  // Every row with text where it stands already: nothing moved.
  int withText = 0;
  for (const std::string& row : rows) withText += row.find_first_not_of(' ') != std::string::npos;
  if (bestKept == withText) return 0;
  for (int count = 1; count < Screen::kScrollRows; ++count) {
    if (int rowsKept = kept(count); rowsKept > bestKept) {
      best = count;
      bestKept = rowsKept;
    }
  }
  return best;
}

void TerminalRenderer::scrollText(int count, int height) {
  // Below the text area the terminal is blank, so scrolling all of it moves
  // the text area alone.
  moveTo(height - 1, 0);
  for (int i = 0; i < count; ++i) out_ += scrollForward_;
  std::rotate(drawn_.begin(), drawn_.begin() + count, drawn_.end());
  for (auto row = drawn_.end() - count; row != drawn_.end(); ++row)
    row->assign(Screen::kColumns, ' ');
}

void TerminalRenderer::begin() {
  put("smkx");
  put("clear");
  valid_ = false;
  forgetCursor();
  cursorShown_ = -1;
}

void TerminalRenderer::draw(const Screen& screen, int rows, int width) {
  if (rows < Screen::kScrollRows || width < Screen::kColumns) {
    if (!tooSmallShown_) {
      put("clear");
      out_ += "ponder needs a terminal of at least 80 columns and 24 rows.\r\n";
      out_ += "Please make this window larger.";
      tooSmallShown_ = true;
    }
    valid_ = false;
    forgetCursor();
    return;
  }
  width_ = width;
  if (tooSmallShown_ || !valid_) {
    put("clear");
    for (auto& row : drawn_) row.assign(Screen::kColumns, ' ');
    tooSmallShown_ = false;
    cursorRow_ = cursorColumn_ = 0;
  }
  std::array<std::string, Screen::kScrollRows> texts;
  for (int row = 1; row <= Screen::kScrollRows; ++row) {
    std::string& text = texts[static_cast<std::size_t>(row - 1)];
    text = screen.rowText(row);
    // A terminal exactly 80 x 24 may scroll when its bottom-right cell is
    // written: that cell stays blank.
    if (row == rows && width == Screen::kColumns) text.back() = ' ';
  }
  if (int count = scrolledRows(texts); count > 0) scrollText(count, rows);
  for (int row = 0; row < Screen::kScrollRows; ++row)
    drawRow(row, texts[static_cast<std::size_t>(row)]);
  valid_ = true;
  int cursorRow = std::min(screen.cursorRow(), rows);
  moveTo(cursorRow - 1, screen.cursorColumn() - 1);
  int shown = screen.cursorHidden() ? 0 : 1;
  if (shown != cursorShown_) put(shown ? "cnorm" : "civis");
  cursorShown_ = shown;
}

void TerminalRenderer::end(const Screen& screen, int rows) {
  int last = 0;
  for (int row = 1; row <= Screen::kScrollRows; ++row)
    if (!screen.rowTrimmed(row).empty()) last = row;
  if (last < rows) {
    moveTo(last, 0);
  } else {
    moveTo(rows - 1, 0);
    out_ += "\r\n";
  }
  out_ += modeReset();
  forgetCursor();
  cursorShown_ = 1;
}

std::string TerminalRenderer::modeReset() {
  std::string bytes;
  for (const char* name : {"sgr0", "cnorm", "rmkx"})
    if (const char* value = capability(name)) appendWithoutPadding(bytes, value);
  return bytes;
}

}  // namespace ponder
