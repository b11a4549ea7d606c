#pragma once
// The 80 x 25 text screen as a plain model: cells, cursor and the hidden-cursor
// flag. Rows 1 to 24 form the scrolling text area; row 25 never moves. The model
// does no I/O; a terminal implementation draws it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ponder {

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr int kScrollRows = 24;

  Screen() { clearScreen(); }

  // Empties every cell; cursor to row 1, column 1.
  void clearScreen();

  // Writes `s` at the cursor. An item of at most 80 characters that would pass
  // column 80 starts on a new line; writing past column 80 wraps to the next line.
  void printText(std::string_view s);

  // Cursor to column 1 of the next row; on row 24 rows 1..24 scroll up one row
  // and the cursor stays on row 24.
  void endLine();

  // Writes blanks up to column `column`; when the cursor is already past it,
  // ends the line first.
  void tabTo(int column);

  // 1-based positions, clamped to the screen.
  void moveCursor(int row, int column);
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }

  void hideCursor() { cursorHidden_ = true; }
  void showCursor() { cursorHidden_ = false; }
  bool cursorHidden() const { return cursorHidden_; }

  // The 80 bytes of `row` (1-based), blanks included.
  std::string rowText(int row) const;
  // The same without trailing blanks.
  std::string rowTrimmed(int row) const;
  unsigned char cell(int row, int column) const { return cells_[row - 1][column - 1]; }

  // How many times rows 1..24 have scrolled up since the screen was made, so
  // that a reader of the screen knows where the rows it saw have gone.
  std::uint64_t scrolls() const { return scrolls_; }

 private:
  void scrollUp();

  std::array<std::array<unsigned char, kColumns>, kRows> cells_{};
  int row_ = 1;
  int column_ = 1;
  bool cursorHidden_ = false;
  std::uint64_t scrolls_ = 0;
};

}  // namespace ponder
