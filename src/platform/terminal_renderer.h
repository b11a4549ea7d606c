#pragma once
// Draws the screen model on a real terminal through terminfo, at the terminal's
// top-left corner, row by row where something changed. Rows 1 to 24 are drawn;
// row 25 of the model is never written by the program.

#include <array>
#include <cstdio>
#include <string>

#include "platform/screen.h"

namespace ponder {

class TerminalRenderer {
 public:
  // Sets up terminfo for the terminal on `fd`; throws std::runtime_error when
  // the terminal type is unknown.
  explicit TerminalRenderer(int fd);

  // Brings the terminal up to date with `screen` (everything, after a resize or
  // a resume). A terminal smaller than 80 x 24 gets a notice instead.
  void draw(const Screen& screen, int height, int width);
  void invalidate() { valid_ = false; }

  // Starts full-screen use: keypad keys on, screen cleared.
  void begin();
  // Leaves the last screen visible with the cursor below its text, cursor shown.
  void end(const Screen& screen, int rows);

 private:
  void put(const char* capability);
  void moveTo(int row, int column);  // 0-based
  void flush() { std::fflush(out_); }

  std::FILE* out_;
  std::array<std::string, Screen::kScrollRows> drawn_;
  bool valid_ = false;
  bool tooSmallShown_ = false;
};

}  // namespace ponder
