#pragma once
// Follows the screen from one look to the next and tells which lines are new,
// so that someone who cannot see the redrawn grid (a screen reader reading a
// live region) hears each line of the conversation once, when it is complete:
// a line counts as complete when the cursor has left its row, and a question's
// prompt as soon as the program waits for the answer.

#include <array>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace ponder {

class ScreenNarrator {
 public:
  // The lines that have come since the last look, top to bottom, without the
  // blanks that lead and trail them. `waitingForKey`: the program now waits for
  // a key, so the first time it does so on a row, the text before the cursor
  // there (a question's prompt) is told as well.
  std::vector<std::string> look(const Screen& screen, bool waitingForKey);

  // At the end: what look() tells, and the cursor's own row as well.
  std::vector<std::string> finish(const Screen& screen);

 private:
  void say(std::vector<std::string>& lines, int row, const std::string& text);

  static constexpr int kRows = Screen::kScrollRows;
  std::array<std::string, kRows + 1> seen_{};  // each row's text at the last look (1-based)
  std::array<std::string, kRows + 1> told_{};  // how much of each row has been told
  int promptRow_ = 0;  // the row of the last key wait, 0 when none is on screen
};

}  // namespace ponder
