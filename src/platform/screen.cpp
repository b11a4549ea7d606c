/*
 * Keeps the text grid and its cursor in step: text goes into the cells at the cursor, and wraps
 * and tabs that need a new line go through endLine, which decides between moving down and
 * scrolling.
 */
#include "platform/screen.h"

#include <algorithm>

namespace ponder {

void Screen::clearScreen() {
  for (auto& row : cells_) row.fill(' ');
  row_ = 1;
  column_ = 1;
}

void Screen::printText(std::string_view s) {
  if (s.size() <= static_cast<std::size_t>(kColumns) &&
      column_ + static_cast<int>(s.size()) - 1 > kColumns)
    endLine();
  for (char c : s) {
    cells_[row_ - 1][column_ - 1] = static_cast<unsigned char>(c);
    // Filling column 80 ends the line at once, so the cursor never rests beyond the last cell.
    if (++column_ > kColumns) endLine();
  }
}

void Screen::endLine() {
  column_ = 1;
  // On row 25 neither branch applies: the cursor just returns to column 1.
  if (row_ == kScrollRows) {
    scrollUp();
  } else if (row_ < kScrollRows) {
    ++row_;
  }
}

void Screen::scrollUp() {
  std::copy(cells_.begin() + 1, cells_.begin() + kScrollRows, cells_.begin());
  cells_[kScrollRows - 1].fill(' ');
  ++scrolls_;
}

void Screen::tabTo(int column) {
  column = std::clamp(column, 1, kColumns);
  if (column_ > column) endLine();
  if (column_ < column) printText(std::string(static_cast<std::size_t>(column - column_), ' '));
}

void Screen::moveCursor(int row, int column) {
  row_ = std::clamp(row, 1, kRows);
  column_ = std::clamp(column, 1, kColumns);
}

std::string Screen::rowText(int row) const {
  const auto& cells = cells_[static_cast<std::size_t>(row - 1)];
  return std::string(cells.begin(), cells.end());
}

std::string Screen::rowTrimmed(int row) const {
  std::string text = rowText(row);
  // For a blank row npos + 1 is 0, so everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace ponder
