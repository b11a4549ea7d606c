#include "hosts/terminal/terminal_renderer.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <stdexcept>
#include <utility>

#include "platform/cp437.h"
#include "platform/terminfo_padding.h"

namespace ponder {
namespace {

const char* capability(const char* name) {
  char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
  return value;
}

// The nearest ASCII for each code-page-437 byte, for a character set that
// lacks the character itself: letters without their accents, box drawing as
// + - | =, blocks and shades as #.
constexpr char kLowAscii[] = " oo****.#o#oo***><|!PS-|^v><L-^v";  // 0..31
constexpr char kHighAscii[] =
    "CueaaaaceeeiiiAA"   // 0x80
    "EaAooouuyOUcLYPf"   // 0x90
    "aiounNao?--//!<>"   // 0xA0
    ":##|++++++|+++++"   // 0xB0
    "++++-++++++++=++"   // 0xC0
    "+++++++++++#####"   // 0xD0
    "asGpSsutFOOd8fen"   // 0xE0
    "=+><()/~o..vn2# ";  // 0xF0
static_assert(sizeof kLowAscii == 32 + 1 && sizeof kHighAscii == 128 + 1);

char nearestAscii(unsigned char byte) {
  if (byte < 32) return kLowAscii[byte];
  if (byte == 127) return '^';
  if (byte < 127) return static_cast<char>(byte);
  return kHighAscii[byte - 128];
}

}  // namespace

std::string TerminalRenderer::glyph(unsigned char byte) {
  if (byte >= 32 && byte < 127) return std::string(1, static_cast<char>(byte));
  char bytes[MB_LEN_MAX];
  std::mbstate_t state{};
  std::size_t n = std::wcrtomb(bytes, static_cast<wchar_t>(cp437ToUnicode(byte)), &state);
  if (n != static_cast<std::size_t>(-1) && n > 0) return std::string(bytes, n);
  return std::string(1, nearestAscii(byte));
}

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
  // One line that names what is missing, as the terminfo entry says.
  std::string missing;
  if (!capability("cup")) missing = "move the cursor (cup)";
  if (!capability("clear"))
    missing += (missing.empty() ? "" : " or ") + std::string("clear the screen (clear)");
  if (!missing.empty())
    throw std::runtime_error("TERM=" + std::string(type ? type : "") + " cannot " + missing +
                             "; try --plain");
  clearsToEnd_ = capability("el") != nullptr;
  for (int byte = 0; byte < 256; ++byte)
    glyphs_[static_cast<std::size_t>(byte)] = glyph(static_cast<unsigned char>(byte));
}

void TerminalRenderer::put(const char* name) {
  if (const char* value = capability(name)) appendWithoutPadding(out_, value);
}

void TerminalRenderer::moveTo(int row, int column) {
  if (const char* cup = capability("cup")) appendWithoutPadding(out_, tiparm(cup, row, column));
}

void TerminalRenderer::begin() {
  put("smkx");
  put("clear");
  valid_ = false;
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
    return;
  }
  if (tooSmallShown_ || !valid_) {
    put("clear");
    for (auto& row : drawn_) row.assign(Screen::kColumns, ' ');
    tooSmallShown_ = false;
  }
  put("civis");
  for (int row = 1; row <= Screen::kScrollRows; ++row) {
    std::string text = screen.rowText(row);
    // A terminal exactly 80 x 24 may scroll when its bottom-right cell is written.
    bool lastCellUnsafe = row == rows && width == Screen::kColumns;
    if (lastCellUnsafe) text.back() = ' ';
    auto& old = drawn_[static_cast<std::size_t>(row - 1)];
    if (valid_ && text == old) continue;
    std::size_t used = text.find_last_not_of(' ');
    // Without clear-to-end-of-line the blanks themselves wipe what was there.
    if (!clearsToEnd_) used = text.size() - (lastCellUnsafe ? 2 : 1);
    moveTo(row - 1, 0);
    if (used != std::string::npos)
      for (std::size_t i = 0; i <= used; ++i) out_ += glyphs_[static_cast<unsigned char>(text[i])];
    if (clearsToEnd_) put("el");
    old = text;
  }
  valid_ = true;
  int cursorRow = std::min(screen.cursorRow(), rows);
  moveTo(cursorRow - 1, screen.cursorColumn() - 1);
  put(screen.cursorHidden() ? "civis" : "cnorm");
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
}

std::string TerminalRenderer::modeReset() {
  std::string bytes;
  for (const char* name : {"sgr0", "cnorm", "rmkx"})
    if (const char* value = capability(name)) appendWithoutPadding(bytes, value);
  return bytes;
}

}  // namespace ponder
