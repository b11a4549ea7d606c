#pragma once
// What a terminal shows after the bytes a program wrote to it, read through
// a terminal emulator library (libvterm): the text of each row, the cursor.

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace ponder::test {

class VtermScreen {
 public:
  VtermScreen(int rows, int cols);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void feed(std::string_view bytes);
  // Forgets what is shown and starts blank at the size given, as a terminal
  // whose screen is wiped.
  void reset(int rows, int cols);

  // The text of row `row` (0-based), blanks at its end left off.
  std::string row(int row) const;
  // Every row, each ending in a newline.
  std::string text() const;
  // The first character of a cell (0-based), 0 for one never written.
  std::uint32_t character(int row, int col) const;

  struct Place {
    int row, col;  // 0-based
  };
  Place cursor() const;
  bool cursorVisible() const { return cursorVisible_; }

  int rows() const { return rows_; }
  int cols() const { return cols_; }

 private:
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_ = 0, cols_ = 0;
  bool cursorVisible_ = true;
};

}  // namespace ponder::test
