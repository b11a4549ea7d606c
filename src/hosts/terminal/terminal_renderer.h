#pragma once
// Draws the screen model on a real terminal through terminfo, at the terminal's
// top-left corner: only the cells that changed, reached by the shortest of the
// terminal's cursor movements from where its cursor stands. Rows 1 to 24 are drawn;
// row 25 of the model is never written by the program. The renderer only
// builds the bytes; its owner writes them, so that a terminal that stops
// reading cannot hold the program.

#include <array>
#include <string>
#include <utility>

#include "platform/screen.h"

struct term;  // terminfo's TERMINAL

namespace ponder {

class TerminalRenderer {
 public:
  // Sets up terminfo for the terminal on `fd`; throws std::runtime_error when
  // the terminal type is unknown or cannot move the cursor and clear the
  // screen. Cells are drawn by the character set of the current locale.
  explicit TerminalRenderer(int fd);
  // Frees the terminfo entry set up.
  ~TerminalRenderer();
  TerminalRenderer(const TerminalRenderer&) = delete;
  TerminalRenderer& operator=(const TerminalRenderer&) = delete;

  // Brings the terminal up to date with `screen` (everything, after a resize or
  // a resume). A terminal smaller than 80 x 24 gets a notice instead.
  void draw(const Screen& screen, int height, int width);
  void invalidate() {
    valid_ = false;
    forgetCursor();
  }

  // Starts full-screen use: keypad keys on, screen cleared.
  void begin();
  // Leaves the last screen visible with the cursor below its text, cursor shown.
  void end(const Screen& screen, int rows);

  // Attributes off, cursor shown, keypad keys off: what a fault leaves with.
  static std::string modeReset();

  // The bytes built since the last take.
  std::string takeOutput() { return std::exchange(out_, {}); }

 private:
  // The terminal's movement capabilities, padding taken out; "" where it has none.
  struct Moves {
    std::string cup, hpa, vpa, cub, cuf, cuu, cud, cub1, cuf1, cuu1, cud1, cr;
  };

  void put(const char* capability);
  // Moves the cursor to `row`, `column` (0-based) the shortest way.
  void moveTo(int row, int column);
  // Appends to `out` the shortest way along the cursor's row from `from` to `to`.
  void moveAlongRow(std::string& out, int row, int from, int to) const;
  // Draws `text` over the row `row` (0-based), changed cells only.
  void drawRow(int row, const std::string& text);
  void writeCell(int row, int column, unsigned char byte);
  // How many rows the text moved up since the last drawing, when scrolling
  // the terminal that far is shorter than drawing them again; else 0.
  int scrolledRows(const std::array<std::string, Screen::kScrollRows>& rows) const;
  // Scrolls the terminal of `height` rows up by `count` rows.
  void scrollText(int count, int height);
  void forgetCursor() { cursorRow_ = cursorColumn_ = -1; }

  term* terminal_ = nullptr;
  std::string out_;
  std::array<std::string, 256> glyphs_;
  Moves moves_;
  std::string clearToEnd_;
  std::string scrollForward_;
  std::array<std::string, Screen::kScrollRows> drawn_;
  bool valid_ = false;
  bool tooSmallShown_ = false;
  int width_ = Screen::kColumns;
  int cursorRow_ = -1, cursorColumn_ = -1;  // where the terminal's cursor stands, -1: not known
  int cursorShown_ = -1;                    // 1 shown, 0 hidden, -1 not known
};

}  // namespace ponder
