/*
 * Paints the screen model by keeping in drawn_ the text last sent for each row and sending a row
 * again when it differs. begin comes first, then draw as often as needed, and end last. valid_
 * tells whether drawn_ matches the terminal; while it is false, draw clears the screen and sends
 * every row. Capabilities go through putp and text through out_, both the same stdout buffer, so
 * they keep their order up to the flush.
 */
#include "platform/terminal_renderer.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <stdexcept>

namespace ponder {
namespace {

const char* capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  // tigetstr gives null for a capability this terminal lacks and -1 for a name that is no string
  // capability. Both become null here, so put and moveTo skip it.
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
  return value;
}

// What a cell shows: plain ASCII as itself, anything else as a stand-in.
char shown(unsigned char c) {
  return c >= 32 && c < 127 ? static_cast<char>(c) : '?';
}

}  // namespace

TerminalRenderer::TerminalRenderer(int fd) : out_(stdout) {
  int error = 0;
  // Because an error pointer is passed, setupterm returns a failure instead of printing a message
  // and ending the program itself.
  if (setupterm(nullptr, fd, &error) != OK)
    throw std::runtime_error("this terminal type is not known (check TERM)");
}

void TerminalRenderer::put(const char* name) {
  // putp writes through stdout, which is out_, and honours padding.
  if (const char* value = capability(name)) putp(value);
}

void TerminalRenderer::moveTo(int row, int column) {
  if (const char* cup = capability("cup")) putp(tiparm(cup, row, column));
}

void TerminalRenderer::begin() {
  put("smkx");
  put("clear");
  flush();
  valid_ = false;
}

void TerminalRenderer::draw(const Screen& screen, int rows, int width) {
  if (rows < Screen::kScrollRows || width < Screen::kColumns) {
    if (!tooSmallShown_) {
      put("clear");
      std::fputs("ponder needs a terminal of at least 80 columns and 24 rows.\r\n", out_);
      std::fputs("Please make this window larger.", out_);
      flush();
      tooSmallShown_ = true;
    }
    // The notice has overwritten the rows, so drawn_ no longer describes the terminal and the next
    // draw at a sufficient size must repaint it all.
    valid_ = false;
    return;
  }
  if (tooSmallShown_ || !valid_) {
    put("clear");
    for (auto& row : drawn_) row.assign(Screen::kColumns, ' ');
    tooSmallShown_ = false;
  }
  // The cursor stays hidden while rows are written, so it is not seen jumping about.
  put("civis");
  for (int row = 1; row <= Screen::kScrollRows; ++row) {
    std::string text = screen.rowText(row);
    for (char& c : text) c = shown(static_cast<unsigned char>(c));
    // A terminal exactly 80 x 24 may scroll when its bottom-right cell is written.
    if (row == rows && width == Screen::kColumns) text.back() = ' ';
    auto& old = drawn_[static_cast<std::size_t>(row - 1)];
    if (valid_ && text == old) continue;
    // Trailing blanks are left to "el", which erases to the end of the line. A row holding just
    // "Hi" gives used = 1, so two bytes are sent; a blank row gives npos and is only erased.
    std::size_t used = text.find_last_not_of(' ');
    moveTo(row - 1, 0);
    if (used != std::string::npos) std::fwrite(text.data(), 1, used + 1, out_);
    put("el");
    old = text;
  }
  valid_ = true;
  // The model has a row 25, so on a 24-row terminal a cursor there is held at row 24.
  int cursorRow = std::min(screen.cursorRow(), rows);
  moveTo(cursorRow - 1, screen.cursorColumn() - 1);
  put(screen.cursorHidden() ? "civis" : "cnorm");
  flush();
}

void TerminalRenderer::end(const Screen& screen, int rows) {
  int last = 0;
  for (int row = 1; row <= Screen::kScrollRows; ++row)
    if (!screen.rowTrimmed(row).empty()) last = row;
  // last counts from 1 and moveTo from 0, so text ending on row 10 puts the cursor on the eleventh
  // line. With no line free below the text, a line feed on the bottom row scrolls one into being.
  if (last < rows) {
    moveTo(last, 0);
  } else {
    moveTo(rows - 1, 0);
    std::fputs("\r\n", out_);
  }
  put("sgr0");
  put("cnorm");
  put("rmkx");
  flush();
}

}  // namespace ponder
